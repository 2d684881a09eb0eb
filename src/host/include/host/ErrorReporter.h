#pragma once

#include <cstdint>
#include <memory>

#include "host/HostTypes.h"

namespace host {

// The host's error-reporting component. Callers go on after ReportError returns.
class IErrorReporter : public platform::Object {
 public:
  virtual void ReportError(String source, String description, String& helpFile,
                           std::int32_t& helpContext, std::int32_t& number, String& procedure,
                           std::int32_t& flags, std::int32_t& reserved, VBool& showDialog) = 0;
  virtual void TraceLine(const String& text) = 0;
};
using ErrorReporterPtr = std::shared_ptr<IErrorReporter>;

}  // namespace host
