#pragma once

#include <cstdint>
#include <memory>

#include "host/Document.h"

namespace host {

// The host's editor of a symbol file's properties. ReadProperties loads the editor
// from a property object; WriteProperties stores the values set into it.
class ISymbolPropertiesEditor : public platform::Object {
 public:
  virtual void WriteProperties(DocumentPropertiesPtr& properties) = 0;
  virtual void ReadProperties(DocumentPropertiesPtr& properties) = 0;
  virtual void ClassFlag6(VBool value) = 0;
  virtual void IsLabel(VBool value) = 0;
  virtual void ClassFlag5(VBool value) = 0;
  virtual void SecondaryClassName(String value) = 0;
  virtual void PrimaryClassName(String value) = 0;
  virtual void SymbolKind(std::int32_t value) = 0;
  virtual void SymbolClassName(String value) = 0;
  virtual void ClassFlag7(VBool value) = 0;
  virtual void LabelText(String value) = 0;
};
using SymbolPropertiesEditorPtr = std::shared_ptr<ISymbolPropertiesEditor>;

}  // namespace host
