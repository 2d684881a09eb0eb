/*
 * Checks how text, button captions and file filters are turned into what a terminal shows. Text
 * goes out as UTF-8 with control characters replaced, each caption gets a key of its own, and
 * filter pairs become readable descriptions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/TerminalText.h"

namespace {

struct PrintableCase {
  const char* name;
  std::u16string text;
  std::string shown;
};

class PrintableTest : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableTest, TextReachesTheTerminalAsLinesAndNeverAsControls) {
  EXPECT_EQ(platform::terminal::Printable(GetParam().text), GetParam().shown);
}

// CR LF and a lone CR both become one line feed, while tabs and line feeds pass. Every other
// control, Delete and the C1 range included, becomes a question mark, so an escape sequence shows
// up as harmless text. The last literal is split because the letter e would otherwise be read as
// part of the hex escape before it.
INSTANTIATE_TEST_SUITE_P(Texts, PrintableTest,
                         ::testing::Values(PrintableCase{"CrLf", u"one\r\ntwo\r\n", "one\ntwo\n"},
                                           PrintableCase{"LoneCr", u"one\rtwo", "one\ntwo"},
                                           PrintableCase{"LfAndTab", u"a\tb\nc", "a\tb\nc"},
                                           PrintableCase{"EscapeSequence", u"\x1b]0;owned\x07x",
                                                         "?]0;owned?x"},
                                           PrintableCase{"C1Control", u"a\u009bb", "a?b"},
                                           PrintableCase{"Delete", u"a\x7f", "a?"},
                                           PrintableCase{"NonAscii", u"Ma\u00dfe \u2126",
                                                         "Ma\xc3\x9f"
                                                         "e \xe2\x84\xa6"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct KeysCase {
  const char* name;
  std::vector<std::u16string> captions;
  // In the order of the captions.
  std::vector<char> keys;
};

class AssignKeysTest : public ::testing::TestWithParam<KeysCase> {};

TEST_P(AssignKeysTest, EveryButtonGetsItsOwnKey) {
  EXPECT_EQ(platform::terminal::AssignKeys(GetParam().captions), GetParam().keys);
}

// The initial of the last word is preferred: Extract Symbol gives s. An ampersand overrides it, as
// in "Yes &too", which gives t. When f is already taken by Save File, Open File falls back to o
// from its first word. With no initial free, digits are handed out.
INSTANTIATE_TEST_SUITE_P(
    Captions, AssignKeysTest,
    ::testing::Values(KeysCase{"ResultsDialog",
                               {u"Extract Symbol", u"Extract Label", u"Cancel"},
                               {'s', 'l', 'c'}},
                      KeysCase{"Ok", {u"OK"}, {'o'}},
                      KeysCase{"Accelerator", {u"&Yes", u"Yes &too"}, {'y', 't'}},
                      KeysCase{"SameLastWord", {u"Save File", u"Open File"}, {'f', 'o'}},
                      KeysCase{"NoLetterLeft", {u"Go", u"Go", u"!!"}, {'g', '1', '2'}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DescribeFilterTest, PairsBecomeDescriptionsWithTheirPatterns) {
  EXPECT_EQ(platform::terminal::DescribeFilter(u"Symbol Files|*.sym"), "Symbol Files (*.sym)");
  // Descriptions and patterns alternate between the bars, so four parts make two entries.
  EXPECT_EQ(platform::terminal::DescribeFilter(u"A|*.a|B|*.b"), "A (*.a), B (*.b)");
  EXPECT_EQ(platform::terminal::DescribeFilter(u""), "");
}

}  // namespace
