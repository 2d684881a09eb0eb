#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/DrawingObject.h"

namespace host {

// A document's property object: named text properties stored in its file when the
// document is closed with saving.
class IDocumentProperties : public platform::Object {
 public:
  virtual std::optional<String> Get(const String& name) = 0;
  virtual void Set(const String& name, const String& value) = 0;
  virtual void Remove(const String& name) = 0;
  virtual std::vector<std::pair<String, String>> Items() = 0;
};
using DocumentPropertiesPtr = std::shared_ptr<IDocumentProperties>;

class ISheet : public platform::Object {
 public:
  // Writes the primitives into a symbol file whose origin is the drawing point (x, y).
  virtual void WriteSymbolFile(std::int32_t& count, std::vector<DrawingObjectPtr>& primitives,
                               double& x, double& y, String& fileName) = 0;
};
using SheetPtr = std::shared_ptr<ISheet>;

class IDocument : public platform::Object {
 public:
  // Path ends with the folder separator, so Path followed by Name is the file name.
  virtual String Path() = 0;
  virtual String Name() = 0;
  virtual SheetPtr ActiveSheet() = 0;  // no object when there is none
  virtual DocumentPropertiesPtr Properties() = 0;
  virtual void Close(VBool saveChanges) = 0;
};
using DocumentPtr = std::shared_ptr<IDocument>;

class IDocuments : public platform::Object {
 public:
  virtual std::int32_t Count() = 0;
  // No object when the file cannot be opened as a document.
  virtual DocumentPtr Open(String& fileName) = 0;
};
using DocumentsPtr = std::shared_ptr<IDocuments>;

}  // namespace host
