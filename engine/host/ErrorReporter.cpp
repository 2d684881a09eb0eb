/*
 * Turns errors and trace texts into single lines on an output stream and keeps a copy of each in
 * memory. Both take the same path: a Format method builds the line, passing text from outside
 * through OneLine, and Write sends it out. The one shared instance lives as long as the process,
 * so its lists grow until Clear empties them.
 */
#include "engine/host/ErrorReporter.h"

#include <cstdio>
#include <iostream>

#include "platform/Strings.h"
#include "platform/ui/TerminalText.h"

namespace engine {
namespace {

// A report is one line: a description that carries its own line breaks (a reader's
// message, a file name) must not split it, and a backslash is escaped too so that the
// escapes stay unambiguous.
std::string OneLine(const host::String& text) {
  std::string utf8 = platform::ToUtf8(text);
  std::string line;
  line.reserve(utf8.size());
  // Going byte by byte is sound in UTF-8: the bytes of a multi-byte character are all 0x80 or
  // above, so none can match a case below.
  for (unsigned char c : utf8) {
    switch (c) {
      case '\r':
        line += "\\r";
        break;
      case '\n':
        line += "\\n";
        break;
      case '\t':
        line += "\\t";
        break;
      case '\\':
        line += "\\\\";
        break;
      default:
        line += static_cast<char>(c);
    }
  }
  return platform::terminal::EscapeControls(line);
}

}  // namespace

std::shared_ptr<ErrorReporter> ErrorReporter::Shared() {
  static const std::shared_ptr<ErrorReporter> instance = std::make_shared<ErrorReporter>();
  return instance;
}

ErrorReporter::ErrorReporter() : out_(&std::cerr) {}

void ErrorReporter::ReportError(host::String source, host::String description, host::String&,
                                std::int32_t&, std::int32_t& number, host::String& procedure,
                                std::int32_t&, std::int32_t&, host::VBool&) {
  ErrorReport report{procedure, std::move(source), std::move(description), number};
  // Formatted before the push_back below, which moves the report's strings away.
  Write(FormatReport(report));
  reports_.push_back(std::move(report));
}

void ErrorReporter::TraceLine(const host::String& text) {
  // With tracing off the text is not kept either, so turning it on later does not bring back
  // earlier lines.
  if (!tracing_) return;
  Write(FormatTrace(text));
  traces_.push_back(text);
}

void ErrorReporter::Clear() {
  reports_.clear();
  traces_.clear();
}

// Empty parts are left out with their joining word: number 75, procedure "Save", no source and
// description "disk full" give "limner: error 75 in Save: disk full".
std::string ErrorReporter::FormatReport(const ErrorReport& report) {
  std::string line = "limner: error " + std::to_string(report.number);
  if (!report.procedure.empty()) line += " in " + OneLine(report.procedure);
  if (!report.source.empty()) line += " from " + OneLine(report.source);
  return line + ": " + OneLine(report.description);
}

std::string ErrorReporter::FormatTrace(const host::String& text) {
  return "limner: trace: " + OneLine(text);
}

void ErrorReporter::Write(const std::string& line) {
  // Without a stream nothing is printed, yet the callers still record the report or trace.
  if (!out_) return;
  *out_ << line << '\n';
  out_->flush();
}

}  // namespace engine
