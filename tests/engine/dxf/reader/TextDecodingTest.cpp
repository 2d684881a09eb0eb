// Text values to UTF-8: code pages, Unicode escapes, %% codes.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/dxf/reader/PercentCodes.h"
#include "engine/dxf/reader/TextDecoder.h"
#include "support/CaseName.h"

namespace {

using dxf::reader::ResolvePercentCodes;
using dxf::reader::TextDecoder;

// Runs raw drawing bytes through TextDecoder and compares the UTF-8 that comes out. Configure
// comes first: the drawing version and code page name given to it decide how Decode reads the
// bytes, and the decoder counts the characters it had to replace. Cases that differ only in data
// sit in tables; the single tests make other checks, such as a second Configure on one decoder.
// ResolvePercentCodes takes the configured decoder along, because what a numbered code stands for
// depends on it.
struct CodepageCase {
  const char* name;
  const char* codepage;
  std::string raw;
  std::string expected;
  friend void PrintTo(const CodepageCase& c, std::ostream* os) {
    *os << c.codepage << " -> " << testing::PrintToString(c.expected);
  }
};

class Codepages : public testing::TestWithParam<CodepageCase> {};

TEST_P(Codepages, DecodeDrawingsBeforeR2007) {
  TextDecoder decoder;
  // AC1015 is R2000, so the code page counts. Without this assertion an unknown name would fall
  // back to ANSI_1252 and show up only as wrong text.
  ASSERT_TRUE(decoder.Configure("AC1015", GetParam().codepage));
  EXPECT_EQ(decoder.Decode(GetParam().raw), GetParam().expected);
  EXPECT_EQ(decoder.replacements(), 0u);
}

// In the East Asian rows two bytes make one character: the four ANSI_932 bytes of 日本 are two, the
// 22 Johab bytes 11. The ansi_1251 row pins that case in the name does not matter.
INSTANTIATE_TEST_SUITE_P(
    Table, Codepages,
    testing::Values(CodepageCase{"Ansi1252", "ANSI_1252", "caf\xE9 \xB0", "café °"},
                    CodepageCase{"Ansi1251", "ANSI_1251", "\xC4\xE0 \xFE \x88", "Да ю €"},
                    CodepageCase{"Ansi1251LowerCase", "ansi_1251", "\xC0", "А"},
                    CodepageCase{"Ansi1250", "ANSI_1250", "\x9A", "š"},
                    CodepageCase{"Ansi1253", "ANSI_1253", "\xE1", "α"},
                    CodepageCase{"Ansi1254", "ANSI_1254", "\xF0", "ğ"},
                    CodepageCase{"Ansi1255", "ANSI_1255", "\xF9", "ש"},
                    CodepageCase{"Ansi1256", "ANSI_1256", "\xDF", "ك"},
                    CodepageCase{"Ansi1257", "ANSI_1257", "\xE0", "ą"},
                    CodepageCase{"Ansi1258", "ANSI_1258", "\xFD", "ư"},
                    CodepageCase{"Ansi874", "ANSI_874", "\xA1", "ก"},
                    CodepageCase{"Ansi932", "ANSI_932", "\x93\xFA\x96\x7B", "日本"},
                    CodepageCase{"Ansi936", "ANSI_936", "\xD6\xD0\xCE\xC4", "中文"},
                    CodepageCase{"Ansi949", "ANSI_949", "\xC7\xD1", "한"},
                    CodepageCase{"Ansi950", "ANSI_950", "\xA4\xA4", "中"},
                    // Johab is decoded by our own code: syllables, lone jamo,
                    // symbols and Hanja.
                    CodepageCase{"Johab1361", "ANSI_1361",
                                 "\x88\x61\x88\x62\xD3\xBD\x99\xB1\x88\x41\x84\x61\x84\x44"
                                 "\xD9\x68\xF7\xD3\xF1\xAE\xDC\xE7",
                                 "가각힣똠ㄱㅏㄳ※漢字①"},
                    CodepageCase{"Dos866", "DOS866", "\x80", "А"},
                    CodepageCase{"Dos850", "DOS850", "\x9A", "Ü"},
                    CodepageCase{"Macintosh", "MACINTOSH", "\x8E", "é"},
                    // The second byte of 表 is 0x5C, a backslash in ASCII: escapes
                    // are looked for only after the code page is decoded.
                    CodepageCase{"Ansi932BackslashTrailByte", "ANSI_932", "\x95\x5CU+0041",
                                 "表U+0041"}),
    test_support::ByName());

TEST(TextDecoder, ReadsR2007AndLaterAsUtf8WhateverTheCodepageSays) {
  TextDecoder decoder;
  // AC1021 is R2007. Read as ANSI_1251, \xD0\x94 would give two characters instead of the one Д.
  decoder.Configure("AC1021", "ANSI_1251");
  EXPECT_EQ(decoder.Decode("Größe \xD0\x94"), "Größe Д");
}

TEST(TextDecoder, ReplacesInvalidUtf8AndCountsIt) {
  TextDecoder decoder;
  decoder.Configure("AC1032", "");
  // The literal is split because \xFFb would be read as one hex escape. \xFF never occurs in
  // UTF-8, and \xE2\x82 is a three-byte character cut off by the end of the text; that pair counts
  // as one replacement, which makes 2 in all.
  EXPECT_EQ(decoder.Decode("a\xFF"
                           "b\xE2\x82"),
            "a\uFFFDb\uFFFD");
  EXPECT_EQ(decoder.replacements(), 2u);
}

TEST(TextDecoder, ReplacesBytesACodepageDoesNotMapNotWithAControlCharacter) {
  TextDecoder decoder;
  decoder.Configure("AC1015", "ANSI_932");
  std::string decoded = decoder.Decode("a\x80z");
  // \x1A is the ASCII substitute character, which some converters put out for an unmapped byte.
  // The z must survive too: \x80 must not swallow it as a trail byte.
  EXPECT_EQ(decoded.find('\x1A'), std::string::npos);
  EXPECT_EQ(decoded, "a\uFFFDz");
  EXPECT_EQ(decoder.replacements(), 1u);
}

// Conversion runs through a buffer of a few thousand UTF-16 units; characters
// beyond the first plane are two units and may straddle its end.
TEST(TextDecoder, LongTextComesThroughWhole) {
  // 😀 takes two UTF-16 units and Д one, so the text has 1 + 5000 * 3 = 15001 units, with pairs
  // starting at units 1, 4, 7 and so on. A buffer end splits a pair when its position leaves 2 on
  // division by 3, as 2048 does.
  std::string text = "x";
  for (int i = 0; i < 5000; ++i) text += "😀Д";
  TextDecoder decoder;
  decoder.Configure("AC1032", "");
  EXPECT_EQ(decoder.Decode(text), text);
  EXPECT_EQ(decoder.replacements(), 0u);

  // Each one-byte letter grows to two UTF-8 bytes, so the last Д starts at byte 39998. The second
  // Configure moves the same decoder from UTF-8 to a code page.
  std::string cyrillic(20000, '\xC4');
  decoder.Configure("AC1015", "ANSI_1251");
  std::string decoded = decoder.Decode(cyrillic);
  EXPECT_EQ(decoded.size(), 40000u);
  EXPECT_EQ(decoded.substr(39998), "Д");
}

TEST(TextDecoder, FallsBackToAnsi1252ForAnUnknownCodepage) {
  TextDecoder decoder;
  // False reports the unknown name, yet the decoder stays usable. \xE9 alone is not valid UTF-8,
  // so é shows that a code page was applied.
  EXPECT_FALSE(decoder.Configure("AC1015", "ANSI_9999"));
  EXPECT_EQ(decoder.Decode("\xE9"), "é");
}

struct EscapeCase {
  const char* name;
  const char* version;
  const char* codepage;
  std::string raw;
  std::string expected;
  // Quoted and escaped: a raw backslash at the end would run into the next line of the
  // test list.
  friend void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.raw);
  }
};

class UnicodeEscapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(UnicodeEscapes, AreResolved) {
  TextDecoder decoder;
  decoder.Configure(GetParam().version, GetParam().codepage);
  EXPECT_EQ(decoder.Decode(GetParam().raw), GetParam().expected);
}

// \U+ takes exactly four hex digits, so \U+00B0C is U+00B0 and a plain C. D83D and DE00 join as
// 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600; a half on its own becomes U+FFFD. In \M+1889F the 1
// picks the page and 889F are the two bytes, although the drawing itself is ANSI_1252.
INSTANTIATE_TEST_SUITE_P(
    Table, UnicodeEscapes,
    testing::Values(
        EscapeCase{"Cyrillic", "AC1015", "ANSI_1252", "\\U+0414\\U+0430", "Да"},
        EscapeCase{"LowerCaseU", "AC1015", "ANSI_1252", "\\u+65e5x", "日x"},
        EscapeCase{"R2018Drawing", "AC1032", "", "\\U+00B0C", "°C"},
        EscapeCase{"SurrogatePair", "AC1015", "ANSI_1252", "\\U+D83D\\U+DE00", "😀"},
        EscapeCase{"LoneSurrogate", "AC1015", "ANSI_1252", "\\U+D83Dx", "\uFFFDx"},
        EscapeCase{"TooShortKept", "AC1015", "ANSI_1252", "\\U+12", "\\U+12"},
        EscapeCase{"NotHexKept", "AC1015", "ANSI_1252", "\\U+00G1", "\\U+00G1"},
        EscapeCase{"NulKept", "AC1015", "ANSI_1252", "\\U+0000", "\\U+0000"},
        EscapeCase{"PathBackslashesKept", "AC1015", "ANSI_1252", "C:\\temp\\", "C:\\temp\\"},
        // \M+n: a character of another code page, n = 1 932, 2 950,
        // 3 949, 4 Johab, 5 936.
        EscapeCase{"OtherPage932", "AC1015", "ANSI_1252", "\\M+1889F", "亜"},
        EscapeCase{"OtherPage950", "AC1015", "ANSI_1252", "\\M+2A4A4", "中"},
        EscapeCase{"OtherPage949", "AC1015", "ANSI_1252", "\\M+3C7D1", "한"},
        EscapeCase{"OtherPageJohab", "AC1015", "ANSI_1252", "\\M+48861", "가"},
        EscapeCase{"OtherPage936LowerCase", "AC1015", "ANSI_1252", "\\m+5d6d0", "中"},
        EscapeCase{"UnknownOtherPageKept", "AC1015", "ANSI_1252", "\\M+6D6D0", "\\M+6D6D0"}),
    test_support::ByName());

TEST(TextDecoder, KeepsMTextEscapedBackslashesAndEscapedBracesLiteral) {
  TextDecoder decoder;
  decoder.Configure("AC1015", "ANSI_1252");
  using E = TextDecoder::Escapes;
  // "\\" is a backslash in MTEXT, so "\\U+0041" is literal text.
  EXPECT_EQ(decoder.Decode("\\\\U+0041", E::MText), "\\\\U+0041");
  // U+007B is { and U+005C a backslash, both with a meaning in MTEXT, so they come back with a
  // backslash in front to stay literal. Plain text has no such codes, and there the brace comes
  // back bare.
  EXPECT_EQ(decoder.Decode("\\U+007B\\U+005C", E::MText), "\\{\\\\");
  EXPECT_EQ(decoder.Decode("\\U+007B", E::Plain), "{");
}

struct SpecialCase {
  const char* name;
  const char* codepage;
  std::string text;
  std::string expected;
  // Quoted and escaped: a raw backslash at the end would run into the next line of the
  // test list.
  friend void PrintTo(const SpecialCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.text);
  }
};

class PercentCodes : public testing::TestWithParam<SpecialCase> {};

TEST_P(PercentCodes, AreResolved) {
  TextDecoder decoder;
  decoder.Configure("AC1015", GetParam().codepage);
  EXPECT_EQ(ResolvePercentCodes(GetParam().text, decoder), GetParam().expected);
}

// Codes are taken from left to right: in %%%%d the first three signs make one percent sign and the
// remaining %d is no code, which gives %%d and not a degree sign. A number needs three digits and
// is a byte of the code page: 176 is 0xB0, ° in ANSI_1252.
INSTANTIATE_TEST_SUITE_P(
    Table, PercentCodes,
    testing::Values(SpecialCase{"Diameter", "ANSI_1252", "%%c50", "\u230050"},
                    SpecialCase{"UpperCaseCodes", "ANSI_1252", "%%C50 %%D %%P", "\u230050 ° ±"},
                    SpecialCase{"DegreeAndPlusMinus", "ANSI_1252", "45%%d %%p0.1", "45° ±0.1"},
                    SpecialCase{"PercentSign", "ANSI_1252", "100%%%", "100%"},
                    SpecialCase{"DoubledPercentSigns", "ANSI_1252", "%%%%d", "%%d"},
                    SpecialCase{"UnderlineOverlineStrikeToggles", "ANSI_1252",
                                "%%uunder%%u %%oover%%O %%kx", "under over x"},
                    SpecialCase{"NumberedCodes", "ANSI_1252", "%%065%%176", "A°"},
                    SpecialCase{"NumberInCodepage", "ANSI_1251", "%%192", "А"},
                    SpecialCase{"NumberZeroKept", "ANSI_1252", "%%000", "%%000"},
                    SpecialCase{"TwoDigitsKept", "ANSI_1252", "%%12", "%%12"},
                    SpecialCase{"UnknownCodeAndLonePercentsKept", "ANSI_1252", "%%x 50% %",
                                "%%x 50% %"},
                    SpecialCase{"TrailingPercentsKept", "ANSI_1252", "end%%", "end%%"}),
    test_support::ByName());

// Here 192 is U+00C0 itself; as a byte, \xC0 would not be valid UTF-8. The table runs as
// Table/PercentCodes, so this plain test can share the suite name.
TEST(PercentCodes, NumberIsACodePointFromR2007On) {
  TextDecoder decoder;
  decoder.Configure("AC1021", "");
  EXPECT_EQ(ResolvePercentCodes("%%192", decoder), "À");
}

}  // namespace
