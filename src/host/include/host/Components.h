#pragma once

// The host's companion components, created through the component runtime by these
// names. The host registers them in its process before it runs a command.
namespace host {

inline constexpr char16_t kErrorReporterProgId[] = u"LimnerHost.ErrorReporter";
inline constexpr char16_t kSymbolPropertiesEditorProgId[] = u"LimnerHost.SymbolPropertiesEditor";
inline constexpr char16_t kSymbolPropertiesEditorClsid[] =
    u"{8506BDF1-B399-43D3-A273-6DFF1354C37F}";

}  // namespace host
