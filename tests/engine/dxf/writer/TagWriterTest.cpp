// Numbers are written as the shortest text that reads back as the same double, which is
// what std::to_chars gives, with ".0" after a whole number so that it reads as a real.
// The writer finds the text of short decimals its own way; these cases hold it to
// to_chars around the edges of that way (places, magnitudes, neighbours of each value).

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/TagWriter.h"

namespace test_support {
namespace {

using dxf::writer::NumberText;

std::string ToCharsText(double value) {
  char buffer[64];
  std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
  if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// The value and the doubles just below and above it.
void ExpectAsToChars(double value) {
  for (double v : {std::nextafter(value, -INFINITY), value, std::nextafter(value, INFINITY)}) {
    ASSERT_EQ(NumberText(v), ToCharsText(v)) << "value " << ToCharsText(v);
    ASSERT_EQ(NumberText(-v), ToCharsText(-v)) << "value " << ToCharsText(-v);
  }
}

TEST(NumberText, IsTheShortestTextThatReadsBack) {
  for (double value : {0.0,
                       1.0,
                       0.5,
                       0.25,
                       0.1,
                       0.001,
                       0.00099999,
                       0.0001,
                       0.0015,
                       0.999999,
                       1.000001,
                       99999.0,
                       100000.0,
                       100000.5,
                       120000.0,
                       1e9,
                       1e9 - 0.5,
                       999999999.999999,
                       0.1 + 0.2,
                       1.0 / 3,
                       2.0 / 3,
                       123456789.123456,
                       5e-324,
                       1e300,
                       std::numeric_limits<double>::max(),
                       std::numeric_limits<double>::min(),
                       51.999,
                       0.125,
                       1e-6,
                       1e15}) {
    ExpectAsToChars(value);
  }
  EXPECT_EQ(NumberText(-0.0), "-0.0");
  EXPECT_EQ(NumberText(INFINITY), "inf");
  EXPECT_EQ(NumberText(std::nan("")), "nan");
}

TEST(NumberText, DecimalsOfEachPlaceAndSizeReadAsToCharsGives) {
  std::mt19937_64 random(12);
  for (int places = 0; places <= 8; ++places) {
    const double power = std::pow(10.0, places);
    for (int magnitude = -4; magnitude <= 10; ++magnitude) {
      std::uniform_int_distribution<long long> digits(
          0, static_cast<long long>(std::pow(10.0, magnitude + places)));
      for (int i = 0; i < 200; ++i) ExpectAsToChars(static_cast<double>(digits(random)) / power);
    }
  }
  std::uniform_real_distribution<double> any(-1e6, 1e6);
  for (int i = 0; i < 20000; ++i) ExpectAsToChars(any(random));
}

// What a string value is refused for, or "" when it is written.
std::string Refusal(const std::string& value) {
  dxf::writer::TagWriter out;
  try {
    out.String(1, value);
  } catch (const dxf::WriteError& error) {
    return error.what();
  }
  return "";
}

constexpr char kLineBreak[] = "a value holds a line break";
constexpr char kNotUtf8[] = "a text is not valid UTF-8";

// Values are looked at several bytes at a time: a fault is found wherever it stands
// against those steps, at the start, across a step, in the tail.
TEST(StringValue, IsRefusedForWhatItHoldsWhereverItStands) {
  for (std::size_t at = 0; at < 21; ++at) {
    SCOPED_TRACE(testing::Message() << "at " << at);
    auto with = [&](const std::string& piece) {
      std::string value(21, 'a');
      return value.replace(at, piece.size(), piece);
    };
    EXPECT_EQ(Refusal(with("\n")), kLineBreak);
    EXPECT_EQ(Refusal(with("\r")), kLineBreak);
    EXPECT_EQ(Refusal(with("\xFF")), kNotUtf8);
    EXPECT_EQ(Refusal(std::string(21, 'a').insert(at, "\xC3\xA9")), "");  // é
    // A line break anywhere is what is said, even after a broken byte.
    EXPECT_EQ(Refusal(std::string(21, 'a').insert(at, "\xFF") + "\n"), kLineBreak);
  }
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(testing::Message() << "byte " << c);
    const std::string value = "abcdefghi" + std::string(1, static_cast<char>(c)) + "jklmnopq";
    const char* expected = c == '\n' || c == '\r' ? kLineBreak : c >= 0x80 ? kNotUtf8 : "";
    EXPECT_EQ(Refusal(value), expected);
  }
  EXPECT_EQ(Refusal(""), "");
  EXPECT_EQ(Refusal(std::string(64, 'x')), "");
}

}  // namespace
}  // namespace test_support
