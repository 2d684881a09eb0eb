// The tokenizer on its own: group codes and values of text and binary DXF.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/dxf/reader/ByteInput.h"
#include "engine/dxf/reader/ReadError.h"
#include "engine/dxf/reader/TagReader.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace {

using dxf::ReadError;
using dxf::reader::ByteInput;
using dxf::reader::OpenTagReader;
using dxf::reader::TagReader;
using TagList = std::vector<std::pair<int, std::string>>;

// Checks the tokenizer by turning DXF bytes into a list of code and text pairs and comparing it
// with a list written by hand. TagsOf opens a reader on bytes in memory, and AllTags calls Next
// until it returns false, taking code and text after each successful call. Binary input is put
// together by BinaryWriter, while the tests on positions and numbers use the reader directly.
// Numbers from binary files come out as decimal text too, so both formats are compared in the same
// way.
TagList AllTags(TagReader& tags) {
  TagList out;
  while (tags.Next()) out.emplace_back(tags.code(), std::string(tags.Text()));
  return out;
}

// The input is declared before the reader that draws on it, so it is destroyed after it.
TagList TagsOf(const std::string& bytes) {
  ByteInput input(bytes);
  auto tags = OpenTagReader(input, "t.dxf");
  return AllTags(*tags);
}

struct AsciiForm {
  const char* name;
  std::string bytes;
  // Prints the name because the bytes hold line ends and a byte order mark.
  friend void PrintTo(const AsciiForm& c, std::ostream* os) { *os << c.name; }
};

class AsciiForms : public testing::TestWithParam<AsciiForm> {};

TEST_P(AsciiForms, ReadAsTheSameTags) {
  TagList expected{{0, "SECTION"}, {2, "ENTITIES"}, {8, "Layer A"}};
  EXPECT_EQ(TagsOf(GetParam().bytes), expected);
}

// Each form must give the same three tags, so padding, leading zeros (00008 is 8), comments under
// code 999 and blank lines at the end leave no trace. The byte order mark is a literal of its own
// because a hex escape takes in every hex digit after it, and the 0 of the first code would become
// part of \xBF.
INSTANTIATE_TEST_SUITE_P(
    TextDxf, AsciiForms,
    testing::Values(
        AsciiForm{"Lf", "0\nSECTION\n2\nENTITIES\n8\nLayer A\n"},
        AsciiForm{"CrLf", "0\r\nSECTION\r\n2\r\nENTITIES\r\n8\r\nLayer A\r\n"},
        AsciiForm{"ByteOrderMark",
                  "\xEF\xBB\xBF"
                  "0\nSECTION\n2\nENTITIES\n8\nLayer A\n"},
        AsciiForm{"PaddedCodes", "  0\nSECTION\n  2  \nENTITIES\n\t8 \r\nLayer A\n"},
        AsciiForm{"WidePaddingAndLeadingZeros",
                  "       0\nSECTION\n        2\nENTITIES\n00008\nLayer A\n"},
        AsciiForm{"BlankLinesAtTheEnd", "0\nSECTION\n2\nENTITIES\n8\nLayer A\n\n  \r\n\n"},
        AsciiForm{"NoFinalLineEnd", "0\nSECTION\n2\nENTITIES\n8\nLayer A"},
        AsciiForm{"Comments",
                  "999\nwritten by hand\n0\nSECTION\n2\nENTITIES\n999\n\n8\nLayer A\n"}),
    [](const testing::TestParamInfo<AsciiForm>& info) { return info.param.name; });

TEST(AsciiTagReader, KeepsBlanksOfValuesAndDropsOnlyTheLineEnd) {
  // In the second tag only \r\n is dropped and both tabs stay. The last value is an empty line,
  // which counts as a value because a code stands before it.
  EXPECT_EQ(TagsOf("8\n  two  words \n8\r\n\tx\t\r\n8\n\n"),
            (TagList{{8, "  two  words "}, {8, "\tx\t"}, {8, ""}}));
}

TEST(AsciiTagReader, GivesTheLinesOfCodeAndValue) {
  ByteInput input(std::string_view("999\nnote\n0\nSECTION\n10\n1.5\n"));
  auto tags = OpenTagReader(input, "t.dxf");
  ASSERT_TRUE(tags->Next());
  EXPECT_EQ(tags->tag().position, 3u);
  EXPECT_EQ(tags->tag().valuePosition, 4u);
  ASSERT_TRUE(tags->Next());
  EXPECT_EQ(tags->tag().position, 5u);
  EXPECT_FALSE(tags->Next());
}

// A file is read through a window of a megabyte: lines longer than it, and
// lines that straddle its edge, come out whole.
TEST(AsciiTagReader, ReadsLinesLongerThanItsWindowFromAFile) {
  // The extra 17 bytes keep the length from being a whole number of megabytes. The single y breaks
  // up the run of equal characters, so that misplaced pieces can show even if the length is right.
  std::string longValue(3 * 1024 * 1024 + 17, 'x');
  longValue[12345] = 'y';
  std::string text = "1\r\n" + longValue + "\r\n8\r\nnext\r\n";
  const test_support::TempFolder folder;
  const auto path = folder / "long_line.dxf";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is opened for reading. Binary mode keeps \r\n as written.
  std::ofstream(path, std::ios::binary) << text;
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ByteInput input(fd, path.string());
  auto tags = OpenTagReader(input, path.string());
  EXPECT_EQ(AllTags(*tags), (TagList{{1, longValue}, {8, "next"}}));
}

// Binary values by hand, so that the reader's own table of value types is not
// what the expectation is built from.
struct BinaryWriter {
  bool twoByteCodes;
  // The length is given because the signature ends in a zero byte, at which a plain C string would
  // stop: 18 characters, \r\n, \x1a and \0 make 22.
  std::string bytes{"AutoCAD Binary DXF\r\n\x1a\0", 22};

  // In the one-byte form, 255 announces a two-byte code, so codes from 255 up need the escape.
  // Code 62 is the byte 3E; code 1071 is FF followed by 2F 04 on a little-endian machine.
  BinaryWriter& Code(int code) {
    if (twoByteCodes) {
      Raw<std::uint16_t>(static_cast<std::uint16_t>(code));
    } else if (code < 255) {
      bytes += static_cast<char>(code);
    } else {
      bytes += '\xFF';
      Raw<std::uint16_t>(static_cast<std::uint16_t>(code));
    }
    return *this;
  }
  // The zero byte marks the end, so the value must not contain one.
  BinaryWriter& String(int code, const std::string& value) {
    Code(code);
    bytes += value;
    bytes += '\0';
    return *this;
  }
  // The type of the value sets its width in the file. Integers therefore need an explicit type: a
  // bare 4 would be written as an int and not as the two bytes that code 70 takes here.
  template <class T>
  BinaryWriter& Number(int code, T value) {
    Code(code);
    return Raw(value);
  }
  // The length takes one byte, so data may have at most 255 bytes. Empty data is written as the
  // length 0 alone.
  BinaryWriter& Chunk(int code, const std::string& data) {
    Code(code);
    bytes += static_cast<char>(data.size());
    bytes += data;
    return *this;
  }
  // Copies the bytes in the order of the host, which matches binary DXF on little-endian machines.
  template <class T>
  BinaryWriter& Raw(T value) {
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    bytes.append(raw, sizeof value);
    return *this;
  }
};

// Codes 1001, 1071 and 1040 go through the escape, with short codes before and after them, so a
// code read at the wrong width would put the following tags out of step.
TEST(BinaryTagReader, ReadsOneByteGroupCodesOfR12WithTheirEscape) {
  BinaryWriter w{false};
  w.String(0, "SECTION")
      .String(2, "ENTITIES")
      .String(0, "LINE")
      .Number(10, 1.5)
      .Number<std::int16_t>(62, -3)
      .String(1001, "APP")
      .Number<std::int32_t>(1071, 123456)
      .Number(1040, 0.25)
      .String(0, "EOF");
  EXPECT_EQ(TagsOf(w.bytes), (TagList{{0, "SECTION"},
                                      {2, "ENTITIES"},
                                      {0, "LINE"},
                                      {10, "1.5"},
                                      {62, "-3"},
                                      {1001, "APP"},
                                      {1071, "123456"},
                                      {1040, "0.25"},
                                      {0, "EOF"}}));
}

// Binary tags carry no type, so a wrong width for one value would shift all that follow; the
// string at the end shows that the reader is still in step. The length 3 keeps the zero byte of
// the chunk, which comes out as 01AB00.
TEST(BinaryTagReader, ReadsTwoByteGroupCodesWithEveryValueWidth) {
  BinaryWriter w{true};
  w.String(0, "SECTION")
      .Number(40, -2.5)
      .Number<std::int16_t>(70, 4)
      .Number<std::int32_t>(90, -70000)
      .Number<std::int64_t>(160, 1LL << 40)
      .Number<std::uint8_t>(290, 1)
      .Chunk(310, std::string("\x01\xAB\x00", 3))
      .Chunk(1004, "")
      .Number<std::int16_t>(1070, 9)
      .String(5, "1F");
  EXPECT_EQ(TagsOf(w.bytes), (TagList{{0, "SECTION"},
                                      {40, "-2.5"},
                                      {70, "4"},
                                      {90, "-70000"},
                                      {160, "1099511627776"},
                                      {290, "1"},
                                      {310, "01AB00"},
                                      {1004, ""},
                                      {1070, "9"},
                                      {5, "1F"}}));
}

TEST(BinaryTagReader, GivesByteOffsets) {
  BinaryWriter w{true};
  w.String(0, "SECTION").Number(10, 1.0);
  ByteInput input(w.bytes);
  auto tags = OpenTagReader(input, "b.dxf");
  ASSERT_TRUE(tags->Next());
  EXPECT_EQ(tags->tag().position, 22u);
  ASSERT_TRUE(tags->Next());
  // The first tag starts right after the 22-byte signature and takes 2 bytes of code and 8 of
  // text, SECTION with its zero byte. The next code is thus at 32 and its value at 34.
  EXPECT_EQ(tags->tag().position, 22u + 2 + 8);
  EXPECT_EQ(tags->tag().valuePosition, 22u + 2 + 8 + 2);
  EXPECT_DOUBLE_EQ(tags->Real(), 1.0);
}

struct NumberCase {
  const char* name;
  const char* value;
  bool isReal;  // Real() succeeds
  double real;
  bool isInteger;  // Int() succeeds
  int integer;
  friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.value << '"'; }
};

class NumberValues : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberValues, AreTakenOrRefusedWithTheirLine) {
  const NumberCase& c = GetParam();
  std::string text = std::string("999\nx\n70\n") + c.value + "\n";
  ByteInput input(text);
  auto tags = OpenTagReader(input, "n.dxf");
  ASSERT_TRUE(tags->Next());
  if (c.isReal) {
    EXPECT_DOUBLE_EQ(tags->Real(), c.real);
  } else {
    EXPECT_THAT([&] { tags->Real(); },
                testing::ThrowsMessage<ReadError>(testing::StartsWith("n.dxf: line 4: ")));
  }
  if (c.isInteger) {
    EXPECT_EQ(tags->Int(), c.integer);
  } else {
    EXPECT_THAT([&] { tags->Int(); },
                testing::ThrowsMessage<ReadError>(testing::StartsWith("n.dxf: line 4: ")));
  }
}

// Int accepts any spelling of a whole number that fits, so 7.0 and 1e3 pass, while 7.5 and
// 99999999999, which is beyond a 32-bit int, succeed only as reals. Some rows differ from
// std::from_chars, which takes nan and inf but refuses a leading plus sign.
INSTANTIATE_TEST_SUITE_P(TextDxf, NumberValues,
                         testing::Values(NumberCase{"Integer", "7", true, 7, true, 7},
                                         NumberCase{"PaddedNegative", "  -7 ", true, -7, true, -7},
                                         NumberCase{"PlusSign", "+2", true, 2, true, 2},
                                         NumberCase{"WholeReal", "7.0", true, 7, true, 7},
                                         NumberCase{"Fraction", "7.5", true, 7.5, false, 0},
                                         NumberCase{"Exponent", "1e3", true, 1000, true, 1000},
                                         NumberCase{"NoLeadingDigit", "-.5", true, -0.5, false, 0},
                                         NumberCase{"BeyondInt", "99999999999", true, 99999999999.0,
                                                    false, 0},
                                         NumberCase{"Empty", "", false, 0, false, 0},
                                         NumberCase{"Letters", "abc", false, 0, false, 0},
                                         NumberCase{"TwoPoints", "1.5.2", false, 0, false, 0},
                                         NumberCase{"Comma", "1,5", false, 0, false, 0},
                                         NumberCase{"NotANumber", "nan", false, 0, false, 0},
                                         NumberCase{"Infinity", "inf", false, 0, false, 0},
                                         NumberCase{"OutOfRange", "1e999", false, 0, false, 0}),
                         test_support::ByName());

// Most numbers are read by a shortcut; whatever it takes must come out to the bit as
// the standard parser reads it, at every length and split of the digits.
TEST(TagReader, ReadsPlainRealsExactlyAsTheStandardParser) {
  // The values sit around limits of exact arithmetic: 9007199254740993 is 2^53 + 1, which no
  // double can hold, and 99999999999999999999 exceeds 64 bits. Others vary the digits on each side
  // of the point or add zeros that do not change the value.
  for (const char* text : {"0",
                           "-0",
                           "0.0",
                           "7",
                           "2.5",
                           "-1.5",
                           "123.000000",
                           "-999.125000",
                           "12345678",
                           "123456789",
                           "0.12345678",
                           "1234567.1234567",
                           "12345678.12345678",
                           "0.1",
                           "0.3",
                           "9007199254740993",
                           "900719925474099.3",
                           "0.0000000000000000000001",
                           "1.0000000000000000000001",
                           "1234567890123456789",
                           "99999999999999999999",
                           "  42.5",
                           "000000000000000000001.5"}) {
    SCOPED_TRACE(text);
    std::string bytes = std::string("40\n") + text + "\n";
    ByteInput input(bytes);
    auto tags = OpenTagReader(input, "n.dxf");
    ASSERT_TRUE(tags->Next());
    // std::from_chars does not skip blanks, so they are removed for the expected value only; the
    // reader still gets the padded text.
    std::string_view s(text);
    while (s.front() == ' ') s.remove_prefix(1);
    double expected = 0;
    std::from_chars(s.data(), s.data() + s.size(), expected);
    // Compares bits because == would accept 0 for -0.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(tags->Real()), std::bit_cast<std::uint64_t>(expected));
  }
}

}  // namespace
