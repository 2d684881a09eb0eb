#pragma once

#include <memory>

#include "host/Document.h"

namespace engine {

class DocumentCollection;
class Model;

// A document's sheet: the view of its model space that symbols are written from.
class Sheet : public host::ISheet {
 public:
  explicit Sheet(std::shared_ptr<Model> model);

  // Stages the symbol in the collection as a document of that file (see Document):
  // opening the file gives that document, and closing it with saving publishes the
  // file. Raises 9 when count is more than the primitives given, 5 for no primitives,
  // a missing one, a datum that is not a number or no file name, and 75 when the file
  // could not be written there; in every case the file at that path stays as it was.
  void WriteSymbolFile(std::int32_t& count, std::vector<host::DrawingObjectPtr>& primitives,
                       double& x, double& y, host::String& fileName) override;

  // Where the symbols are staged. Without a collection the symbol is written at once.
  void SetCollection(std::weak_ptr<DocumentCollection> collection) {
    collection_ = std::move(collection);
  }

 private:
  std::shared_ptr<Model> model_;
  std::weak_ptr<DocumentCollection> collection_;
};

}  // namespace engine
