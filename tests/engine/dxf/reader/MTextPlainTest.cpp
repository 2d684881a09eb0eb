// MTEXT formatting codes taken out of the text.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/dxf/reader/MTextPlain.h"

namespace {

struct PlainCase {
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

INSTANTIATE_TEST_SUITE_P(
    Table, MTextPlain,
    testing::Values(
        PlainCase{"plain", "plain"}, PlainCase{"one\\Ptwo\\Pthree", "one\r\ntwo\r\nthree"},
        PlainCase{"a\\~b", "a\u00A0b"}, PlainCase{"\\\\server\\{x\\}", "\\server{x}"},
        PlainCase{"{\\fArial|b1|i0|c0|p34;Bold} text", "Bold text"}, PlainCase{"\\FTXT.shx;x", "x"},
        PlainCase{"\\H2.5x;big\\H1;", "big"}, PlainCase{"\\C1;red\\c16711680;blue", "redblue"},
        PlainCase{"\\T1.5;\\Q15;\\W0.8;\\A1;x", "x"}, PlainCase{"\\pxi-3,l3,t4;item", "item"},
        PlainCase{"\\Lunder\\l \\Oover\\o \\Kgone\\k", "under over gone"},
        PlainCase{"1\\S1^2;", "11/2"}, PlainCase{"\\S+0.1^ -0.2;", "+0.1/-0.2"},
        PlainCase{"\\S3/4;\\S5#8;", "3/45/8"}, PlainCase{"x\\S2^;", "x2"},
        PlainCase{"\\Sa\\;b^c;", "a;b/c"}, PlainCase{"above\\Xbelow", "above\r\nbelow"},
        PlainCase{"col1\\Ncol2", "col1\r\ncol2"}, PlainCase{"a^Ib^ c", "a\tb^c"},
        PlainCase{"m^2", "m^2"}, PlainCase{"{{nested}{groups}}", "nestedgroups"},
        PlainCase{"Жирный\\Pстрока", "Жирный\r\nстрока"},
        // Without its ';' a code has no end; the text after it is kept.
        PlainCase{"\\H2.5 oops", "2.5 oops"}, PlainCase{"\\Sno end", "\\Sno end"},
        // Unterminated codes among terminated ones.
        PlainCase{"\\Sa\\;\\Sb\\;", "\\Sa\\;\\Sb\\;"}, PlainCase{"\\H1\\H2\\Cx", "12x"},
        PlainCase{"\\J unknown", "\\J unknown"}, PlainCase{"trailing\\", "trailing\\"}),
    [](const testing::TestParamInfo<PlainCase>& info) {
      return "Case" + std::to_string(info.index);
    });

}  // namespace
