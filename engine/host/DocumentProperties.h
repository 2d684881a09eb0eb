#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/Document.h"

namespace engine {

class Model;

// A document's property object: a view of its drawing's custom properties, so a change
// is held by the document and reaches the file only when the document is saved.
// Names are compared exactly; setting an existing name keeps its place in the list.
class DocumentProperties : public host::IDocumentProperties {
 public:
  explicit DocumentProperties(std::shared_ptr<Model> model);

  std::optional<host::String> Get(const host::String& name) override;
  // Raises 5 for an empty name: the file could not tell such a property apart.
  void Set(const host::String& name, const host::String& value) override;
  void Remove(const host::String& name) override;
  std::vector<std::pair<host::String, host::String>> Items() override;

 private:
  std::shared_ptr<Model> model_;
};

}  // namespace engine
