#include "support/ErrorReporting.h"

#include <cstdio>
#include <memory>

#include "host/Components.h"
#include "platform/Strings.h"
#include "support/CreateTypedObject.h"

namespace symbol_extract {

namespace {

constexpr std::int32_t kReportFlags = 48;

// Used only when the host offers no error reporter: a report must never be lost, nor
// must reporting itself fail.
class StandardErrorReporter : public host::IErrorReporter {
 public:
  void ReportError(host::String source, host::String description, host::String&, std::int32_t&,
                   std::int32_t& number, host::String& procedure, std::int32_t&, std::int32_t&,
                   host::VBool&) override {
    // A failed editor creation may read "SetSymbolProperties: error 429 in
    // LimnerHost.SymbolPropertiesEditor: ActiveX component can't create object".
    std::fprintf(stderr, "%s: error %d in %s: %s\n", platform::ToUtf8(procedure).c_str(), number,
                 platform::ToUtf8(source).c_str(), platform::ToUtf8(description).c_str());
  }
  void TraceLine(const host::String&) override {}
};

std::shared_ptr<host::IErrorReporter> CreateReporter() {
  try {
    return CreateTypedObject<host::IErrorReporter>(host::kErrorReporterProgId);
  } catch (const platform::AutomationError&) {
    return std::make_shared<StandardErrorReporter>();
  }
}

}  // namespace

host::IErrorReporter& TheErrorReporter() {
  // Initialised once, even with several threads calling; a fallback chosen on the first call
  // therefore stays, and creation is not tried again.
  static const std::shared_ptr<host::IErrorReporter> reporter = CreateReporter();
  return *reporter;
}

void ReportHostError(const host::HostError& error, const host::String& procedure) {
  ReportHostError(error, procedure, error.Number());
}

// The given number replaces the error's own, while source and description still come from the
// error.
void ReportHostError(const host::HostError& error, const host::String& procedure,
                     std::int32_t number) {
  // ReportError takes these by non-const reference, so each call gets fresh locals, and whatever
  // the reporter writes into them is dropped.
  host::String helpFile;
  std::int32_t helpContext = 0;
  host::String procedureName = procedure;
  std::int32_t flags = kReportFlags;
  std::int32_t reserved = 0;
  host::VBool show = host::kFalse;
  TheErrorReporter().ReportError(error.Source(), error.Description(), helpFile, helpContext, number,
                                 procedureName, flags, reserved, show);
}

void TraceLine(const host::String& text) { TheErrorReporter().TraceLine(text); }

}  // namespace symbol_extract
