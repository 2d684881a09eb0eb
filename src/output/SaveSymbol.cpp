#include "form/frmSymbolExtract.h"
#include "support/ErrorReporting.h"

namespace symbol_extract {

void frmSymbolExtract::SaveSymbol(host::SheetPtr& sheet, host::String& fileName,
                                  std::int32_t& primitiveCount, DrawingObjects& primitives,
                                  SymbolDefinition& definition) {
  try {
    sheet->WriteSymbolFile(primitiveCount, primitives, definition.DatumX, definition.DatumY,
                           fileName);
  } catch (const host::HostError& error) {
    // Whatever stands at that path now is not this extraction's file: giving it this
    // extraction's properties would overwrite an older file's, so stop here.
    ReportHostError(error, u"SaveSymbol");
    return;
  }
  try {
    SetSymbolProperties(fileName, definition);
  } catch (const host::HostError& error) {
    ReportHostError(error, u"SaveSymbol");
  }
}

}  // namespace symbol_extract
