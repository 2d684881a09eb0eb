/*
 * Checks how reported errors and trace lines are turned into text: each becomes one line on the
 * chosen stream, with control characters escaped, while the reporter also keeps the text as it was
 * given. The output goes to a string stream or comes straight from FormatReport, so whole lines
 * can be compared.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/host/ErrorReporter.h"

namespace engine {
namespace {

// The values fixed here, such as flags 48, do not show in the expected lines or the kept reports.
void Report(ErrorReporter& reporter, host::String source, host::String description,
            std::int32_t number, host::String procedure) {
  host::String helpFile;
  std::int32_t helpContext = 0;
  std::int32_t flags = 48;
  std::int32_t reserved = 0;
  host::VBool show = host::kFalse;
  reporter.ReportError(std::move(source), std::move(description), helpFile, helpContext, number,
                       procedure, flags, reserved, show);
}

TEST(ErrorReporterTest, EachReportIsOneLineAndKept) {
  std::ostringstream out;
  ErrorReporter reporter;
  reporter.Output(&out);
  Report(reporter, u"LimnerHost", u"File not found", 53, u"SaveSymbol");
  // With an empty procedure the "in ..." part is left out.
  Report(reporter, u"igCommand", u"first\r\nsecond\nthird", 13, u"");

  EXPECT_EQ(out.str(),
            "limner: error 53 in SaveSymbol from LimnerHost: File not found\n"
            "limner: error 13 from igCommand: first\\r\\nsecond\\nthird\n");
  const std::vector<ErrorReport> expected{
      {u"SaveSymbol", u"LimnerHost", u"File not found", 53},
      {u"", u"igCommand", u"first\r\nsecond\nthird", 13},
  };
  EXPECT_EQ(reporter.Reports(), expected);
}

TEST(ErrorReporterTest, LineEscapesEveryControlCharacter) {
  struct Case {
    host::String description;
    std::string line;
  };
  // A backslash is doubled, so a backslash typed before a t cannot be mistaken for an escaped tab.
  const Case cases[] = {
      {u"tab\there", "limner: error 1: tab\\there"},
      {u"back\\slash", "limner: error 1: back\\\\slash"},
      {u"bell\a", "limner: error 1: bell\\x07"},
      {u"caf\u00E9", "limner: error 1: caf\xC3\xA9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorReporter::FormatReport({u"", u"", c.description, 1}), c.line);
  }
}

TEST(ErrorReporterTest, TraceLinesOnlyWhileTracing) {
  std::ostringstream out;
  ErrorReporter reporter;
  reporter.Output(&out);
  // Neither printed nor kept, as tracing is still off.
  reporter.TraceLine(u"dropped");
  reporter.SetTracing(true);
  reporter.TraceLine(u"kept\nline");

  EXPECT_EQ(out.str(), "limner: trace: kept\\nline\n");
  EXPECT_EQ(reporter.Traces(), std::vector<host::String>{u"kept\nline"});
}

}  // namespace
}  // namespace engine
