#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/ErrorReporter.h"

namespace engine {

struct ErrorReport {
  host::String procedure;
  host::String source;
  host::String description;
  std::int32_t number = 0;
  friend bool operator==(const ErrorReport&, const ErrorReport&) = default;
};

// The host's error-reporting component. Every report is one line on the output (so a
// batch log stays one report per line) and is kept for the run's report.
class ErrorReporter : public host::IErrorReporter {
 public:
  // The instance every host of this process hands out. The command library keeps the
  // first reporter it is given for as long as it is loaded, so a host started later in
  // the same process must report into that same instance, not a fresh one.
  static std::shared_ptr<ErrorReporter> Shared();

  ErrorReporter();

  void ReportError(host::String source, host::String description, host::String& helpFile,
                   std::int32_t& helpContext, std::int32_t& number, host::String& procedure,
                   std::int32_t& flags, std::int32_t& reserved, host::VBool& showDialog) override;
  void TraceLine(const host::String& text) override;

  // Where the lines go; null keeps them quiet (they are still kept). Standard error
  // unless changed.
  void Output(std::ostream* out) { out_ = out; }
  void SetTracing(bool on) { tracing_ = on; }
  bool Tracing() const { return tracing_; }

  const std::vector<ErrorReport>& Reports() const { return reports_; }
  const std::vector<host::String>& Traces() const { return traces_; }
  void Clear();

  // The line written for a report or a trace, without its line end.
  static std::string FormatReport(const ErrorReport& report);
  static std::string FormatTrace(const host::String& text);

 private:
  void Write(const std::string& line);

  std::ostream* out_;
  bool tracing_ = false;
  std::vector<ErrorReport> reports_;
  std::vector<host::String> traces_;
};

}  // namespace engine
