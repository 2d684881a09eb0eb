#pragma once

#include <memory>

#include "host/Document.h"

namespace engine {

class Model;

// A document's sheet: the view of its model space that symbols are written from.
class Sheet : public host::ISheet {
 public:
  explicit Sheet(std::shared_ptr<Model> model);

  // Raises 9 when count is more than the primitives given, 5 for no primitives, a
  // missing one, a datum that is not a number or no file name, and 75 when the file
  // cannot be written; in every case the file at that path stays as it was.
  void WriteSymbolFile(std::int32_t& count, std::vector<host::DrawingObjectPtr>& primitives,
                       double& x, double& y, host::String& fileName) override;

 private:
  std::shared_ptr<Model> model_;
};

}  // namespace engine
