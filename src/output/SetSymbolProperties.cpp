#include <memory>

#include "commands/frmSymbolExtract.h"
#include "host/Components.h"
#include "host/SymbolPropertiesEditor.h"
#include "platform/Com.h"
#include "support/ErrorReporting.h"

namespace {

constexpr std::int32_t kSymbolKindSymbol = 2;
constexpr std::int32_t kSymbolKindLabel = 5;

host::SymbolPropertiesEditorPtr CreateEditor() {
  auto editor = std::dynamic_pointer_cast<host::ISymbolPropertiesEditor>(
      platform::CreateObject(host::kSymbolPropertiesEditorProgId));
  if (!editor) {
    throw host::HostError(platform::kErrCannotCreateObject, host::kSymbolPropertiesEditorProgId,
                          u"ActiveX component can't create object");
  }
  return editor;
}

}  // namespace

void frmSymbolExtract::SetSymbolProperties(host::String& fileName, SymbolDefinition& definition) {
  host::DocumentPtr document;
  try {
    document = m_oRADApp->Documents()->Open(fileName);
    if (!document) return;

    auto properties = document->Properties();
    auto editor = CreateEditor();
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
    document->Close(host::kTrue);
  } catch (const host::HostError& error) {
    ReportHostError(error, u"SetSymbolProperties");
    // From here on errors go back to the caller.
    if (document) {
      document->Close(host::kFalse);
      document.reset();
    }
  }
}
