// MTEXT formatting codes taken out of the text.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/dxf/reader/MTextPlain.h"
#include "support/CaseName.h"

namespace {

// Runs MTextPlainText over a table of raw MTEXT strings and compares each result with the plain
// text expected. Every row is a test of its own, so a failure points at one kind of formatting
// code. The rows cover codes that vanish, codes that turn into characters such as a line break or
// a slash, and input that is unknown or lacks its end. Rows share no state, so a new one can go
// anywhere in the table.
struct PlainCase {
  const char* name;
  std::string raw;
  std::string plain;
  // Quoted and escaped: a raw backslash at the end would run into the next line of the
  // test list.
  friend void PrintTo(const PlainCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.raw);
  }
};

class MTextPlain : public testing::TestWithParam<PlainCase> {};

TEST_P(MTextPlain, RemovesFormatting) {
  EXPECT_EQ(dxf::reader::MTextPlainText(GetParam().raw), GetParam().plain);
}

// The literals are escaped for C++, so "\\P" is the two characters \P in the drawing. In
// StackedCaret the first 1 is ordinary text and the stack gives 1/2, with nothing put between
// them, hence 11/2. An unterminated \H or \C loses only its backslash and letter, so \H1\H2\Cx
// leaves 12x. An unterminated \S stays whole, and an escaped \; does not count as its end.
INSTANTIATE_TEST_SUITE_P(
    Table, MTextPlain,
    testing::Values(PlainCase{"Plain", "plain", "plain"},
                    PlainCase{"ParagraphBreaks", "one\\Ptwo\\Pthree", "one\r\ntwo\r\nthree"},
                    PlainCase{"NonBreakingSpace", "a\\~b", "a\u00A0b"},
                    PlainCase{"EscapedBackslashAndBraces", "\\\\server\\{x\\}", "\\server{x}"},
                    PlainCase{"FontInGroup", "{\\fArial|b1|i0|c0|p34;Bold} text", "Bold text"},
                    PlainCase{"ShxFont", "\\FTXT.shx;x", "x"},
                    PlainCase{"Height", "\\H2.5x;big\\H1;", "big"},
                    PlainCase{"Colours", "\\C1;red\\c16711680;blue", "redblue"},
                    PlainCase{"TrackingObliqueWidthAlignment", "\\T1.5;\\Q15;\\W0.8;\\A1;x", "x"},
                    PlainCase{"ParagraphIndents", "\\pxi-3,l3,t4;item", "item"},
                    PlainCase{"UnderlineOverlineStrike", "\\Lunder\\l \\Oover\\o \\Kgone\\k",
                              "under over gone"},
                    PlainCase{"StackedCaret", "1\\S1^2;", "11/2"},
                    PlainCase{"StackedTolerance", "\\S+0.1^ -0.2;", "+0.1/-0.2"},
                    PlainCase{"StackedSlashAndHash", "\\S3/4;\\S5#8;", "3/45/8"},
                    PlainCase{"StackedEmptyDenominator", "x\\S2^;", "x2"},
                    PlainCase{"StackedEscapedSemicolon", "\\Sa\\;b^c;", "a;b/c"},
                    PlainCase{"XBreak", "above\\Xbelow", "above\r\nbelow"},
                    PlainCase{"ColumnBreak", "col1\\Ncol2", "col1\r\ncol2"},
                    PlainCase{"CaretTabAndCaretSpace", "a^Ib^ c", "a\tb^c"},
                    PlainCase{"CaretKept", "m^2", "m^2"},
                    PlainCase{"NestedGroups", "{{nested}{groups}}", "nestedgroups"},
                    PlainCase{"CyrillicWithBreak", "Жирный\\Pстрока", "Жирный\r\nстрока"},
                    // Without its ';' a code has no end; the text after it is kept.
                    PlainCase{"UnterminatedHeight", "\\H2.5 oops", "2.5 oops"},
                    PlainCase{"UnterminatedStack", "\\Sno end", "\\Sno end"},
                    // Unterminated codes among terminated ones.
                    PlainCase{"UnterminatedStacksWithEscapes", "\\Sa\\;\\Sb\\;", "\\Sa\\;\\Sb\\;"},
                    PlainCase{"UnterminatedHeightsAndColour", "\\H1\\H2\\Cx", "12x"},
                    PlainCase{"UnknownCode", "\\J unknown", "\\J unknown"},
                    PlainCase{"TrailingBackslash", "trailing\\", "trailing\\"}),
    test_support::ByName());

}  // namespace
