/*
 * Opens the symbol file as a document, lays the definition's values over the properties it already
 * has, and closes it with saving. A host error on the way is reported here and the document is
 * closed unsaved.
 */
#include <memory>

#include "form/frmSymbolExtract.h"
#include "host/Components.h"
#include "host/SymbolPropertiesEditor.h"
#include "support/CreateTypedObject.h"
#include "support/ErrorReporting.h"

namespace symbol_extract {

namespace {

constexpr std::int32_t kSymbolKindSymbol = 2;
constexpr std::int32_t kSymbolKindLabel = 5;

}  // namespace

void frmSymbolExtract::SetSymbolProperties(host::String& fileName, SymbolDefinition& definition) {
  host::DocumentPtr document;
  try {
    document = m_oRADApp->Documents()->Open(fileName);
    // Nothing is open yet, so there is nothing to close or report.
    if (!document) return;

    auto properties = document->Properties();
    auto editor =
        CreateTypedObject<host::ISymbolPropertiesEditor>(host::kSymbolPropertiesEditorProgId);
    // Must come before the setters, since it loads the editor from the file's properties.
    editor->ReadProperties(properties);
    editor->ClassFlag5(definition.ClassFlag5);
    editor->ClassFlag6(definition.ClassFlag6);
    editor->ClassFlag7(definition.ClassFlag7);
    editor->PrimaryClassName(definition.ClassName);
    editor->SecondaryClassName(definition.ClassName);
    if (host::IsTrue(definition.IsSymbol)) {
      editor->IsLabel(host::kFalse);
      editor->SymbolClassName(definition.ClassName);
      editor->SymbolKind(kSymbolKindSymbol);
    } else {
      editor->IsLabel(host::kTrue);
      editor->LabelText(definition.LabelText);
      editor->SymbolKind(kSymbolKindLabel);
    }
    editor->WriteProperties(properties);
    // Properties reach the file only through this saving close.
    document->Close(host::kTrue);
  } catch (const host::HostError& error) {
    ReportHostError(error, u"SetSymbolProperties");
    // From here on errors go back to the caller.
    if (document) {
      // Also reached when the saving close itself raised. An error from this call leaves the
      // procedure and is trapped by SaveSymbol.
      document->Close(host::kFalse);
      document.reset();
    }
  }
}

}  // namespace symbol_extract
