// Texts that come from a drawing reach the terminal escaped: an ESC or a BEL in a layer
// name, an entity kind or a suggested file name never gets to the terminal raw, on
// standard output or standard error; the JSON keeps the exact text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "support/LimnerRun.h"

namespace {

namespace fs = std::filesystem;

// Retitles an xterm and rings: what a hostile drawing would like to print.
const std::string kHostile = "\x1b]0;owned\x07";
// Plain printable text: each control byte has become a backslash, an x and two upper-case hex
// digits, so ESC is the four characters \x1B.
const std::string kEscaped = "\\x1B]0;owned\\x07";

// Binary mode keeps the control bytes as given, and the stream closes with the statement, so
// limner finds the whole file.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Replaces the first occurrence only. It throws when there is none, so a changed example drawing
// fails the test instead of letting it run on harmless input.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("no " + from);
  return text.replace(at, from.size(), to);
}

struct PrintedCase {
  const char* name;
  // Makes the input in the folder and gives the arguments of limner.
  std::function<std::vector<std::string>(const LimnerSandbox& box)> prepare;
};

void PrintTo(const PrintedCase& c, std::ostream* out) { *out << c.name; }

class PrintedText : public ::testing::TestWithParam<PrintedCase> {};

TEST_P(PrintedText, ShowsControlCharactersEscaped) {
  LimnerSandbox box;
  // The case writes its input while the arguments are being built, so the file exists before
  // limner runs.
  const auto run = box.Run(GetParam().prepare(box));
  // Both streams are checked as one, since the cases print in different places. The exit code is
  // left alone because a refusal is among them.
  const std::string printed = run.out + run.err;
  EXPECT_EQ(printed.find('\x1b'), std::string::npos) << printed;
  EXPECT_EQ(printed.find('\x07'), std::string::npos) << printed;
  // Without this, a run that dropped the text or printed nothing would pass the two checks above.
  EXPECT_NE(printed.find(kEscaped), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(
    Limner, PrintedText,
    ::testing::Values(
        PrintedCase{"LayerNameInShow",
                    [](const LimnerSandbox& box) {
                      // A drawing of one line from (0, 0) to (1, 1); group code 8 carries its
                      // layer name, here L and the control text.
                      WriteBytes(box.Folder() / "evil.sym",
                                 "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nL" + kHostile +
                                     "\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n");
                      return std::vector<std::string>{"show", "evil.sym"};
                    }},
        PrintedCase{"KindInTheLeftOutLine",
                    [](const LimnerSandbox& box) {
                      const std::string drawing = ReadFileBytes(box.Example("resistor.dxf"));
                      // Puts an entity of an unknown kind ahead of the example's own, which stay
                      // as they were.
                      WriteBytes(box.Folder() / "evil.dxf",
                                 Replaced(drawing, "ENTITIES\n",
                                          "ENTITIES\n  0\nODD" + kHostile + "\n  8\nSYMBOL\n"));
                      return std::vector<std::string>{"extract", "evil.dxf", "--batch", "--choose",
                                                      "symbol",  "-o",       "out.sym"};
                    }},
        PrintedCase{"SuggestedNameInTheRefusal",
                    [](const LimnerSandbox& box) {
                      // The pattern takes in the group code and both line ends, so it hits a text
                      // that is exactly "resistor". No -o is passed, so the output name has to
                      // come from the drawing.
                      const std::string drawing = ReadFileBytes(box.Example("resistor.dxf"));
                      WriteBytes(box.Folder() / "evil.dxf",
                                 Replaced(drawing, "\n  1\nresistor\n",
                                          "\n  1\nres" + kHostile + "istor\n"));
                      return std::vector<std::string>{"extract", "evil.dxf", "--batch", "--choose",
                                                      "symbol"};
                    }}),
    [](const ::testing::TestParamInfo<PrintedCase>& info) { return std::string(info.param.name); });

TEST(PrintedText, TheJsonKeepsTheExactText) {
  LimnerSandbox box;
  WriteBytes(box.Folder() / "evil.sym", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nL" + kHostile +
                                            "\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n");
  const auto run = box.Run({"show", "evil.sym", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // JSON writes a control character as an escape, so the raw byte is absent here although parsing
  // gives it back exactly.
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  const auto shown = nlohmann::json::parse(run.out);
  EXPECT_TRUE(shown["entities"].contains("L" + kHostile)) << run.out;
}

}  // namespace
