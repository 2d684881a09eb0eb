#pragma once

#include "host/HostTypes.h"

namespace symbol_extract {

// What one extraction learns about the symbol or label it is going to write. Created
// fresh by the driver for each run and handed from procedure to procedure by
// reference.
struct SymbolDefinition {
  host::String ClassName;
  host::String DefaultFileName;
  host::String LabelText;
  host::VBool ClassFlag5 = host::kFalse;
  host::VBool ClassFlag6 = host::kFalse;
  host::VBool ClassFlag7 = host::kFalse;
  host::VBool IsSymbol = host::kFalse;
  double DatumX = 0;
  double DatumY = 0;
};

}  // namespace symbol_extract
