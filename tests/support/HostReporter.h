#pragma once

#include "engine/host/ErrorReporter.h"
#include "host/Components.h"
#include "platform/Com.h"

// The library keeps the first error reporter it is given for as long as it lives, and
// a host that goes away takes its registration with it: every test that may be the
// first to report makes the host's recording reporter creatable again.
inline engine::ErrorReporter& UseHostReporter() {
  platform::RegisterObjectClass(host::kErrorReporterProgId,
                                [] { return engine::ErrorReporter::Shared(); });
  auto& reporter = *engine::ErrorReporter::Shared();
  reporter.Output(nullptr);
  reporter.Clear();
  return reporter;
}
