#include "engine/dxf/writer/TagWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/TextValues.h"

namespace dxf::writer {

namespace {

// What is handed to a sink at a time: large enough that the writes cost little, small
// enough that the file never has to be held whole.
constexpr std::size_t kStreamBuffer = 256 * 1024;
// Where text collects in memory it starts smaller: a run of entities that the ENTITIES
// section formats ahead fits, and the runs waiting to be put out hold little room.
constexpr std::size_t kFirstRoom = 64 * 1024;
constexpr std::size_t kLongestNumber = 32;  // "-2.2250738585072014e-308", with room

constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// Whether any of the eight bytes is a line break or outside ASCII, all compared at once.
// The test for a zero byte is exact: a borrow only ever runs on from a byte that is zero.
bool AnyToLookAt(std::uint64_t bytes) {
  const auto anyZero = [](std::uint64_t v) { return (v - kEveryByte) & ~v & kHighBits; };
  return ((bytes & kHighBits) | anyZero(bytes ^ (kEveryByte * '\n')) |
          anyZero(bytes ^ (kEveryByte * '\r'))) != 0;
}

// Nearly every value is plain ASCII without a line break, which eight bytes at a time
// show.
bool PlainAsciiLine(std::string_view value) {
  std::size_t i = 0;
  for (; i + 8 <= value.size(); i += 8) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, value.data() + i, 8);
    if (AnyToLookAt(bytes)) return false;
  }
  for (; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (c == '\n' || c == '\r' || c >= 0x80) return false;
  }
  return true;
}

// A value as the last guard sees it: the line-break check comes first, so a value that
// is both broken and invalid is reported for its line break.
void CheckString(std::string_view value) {
  if (PlainAsciiLine(value)) return;
  for (const char c : value) {
    if (c == '\n' || c == '\r') throw WriteError("a value holds a line break");
    if (static_cast<unsigned char>(c) >= 0x80) {
      if (value.find_first_of("\r\n") != std::string_view::npos)
        throw WriteError("a value holds a line break");
      if (!IsValidUtf8(value)) throw WriteError("a text is not valid UTF-8");
      return;
    }
  }
}

char* Digits(char* at, std::int64_t value) {
  return std::to_chars(at, at + kLongestNumber, value).ptr;
}

constexpr std::uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// The text std::to_chars gives for a value that is a decimal of at most six places
// between 0.001 and 1e9 (most coordinates of a drawing), found without its general
// search; null for any other value. Such a decimal has at most 15 digits, so no other
// decimal that short reads back as the same double: with the fewest places that read
// back, it is the shortest text. Fixed notation is never longer than scientific in this
// range (whole numbers only below 1e5: 100000 is "1e+05"), so to_chars writes it fixed.
char* ShortDecimal(char* at, double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 0.001 && magnitude < 1e9)) return nullptr;
  // Most other values are turned away at once: in millionths a decimal of six places or
  // fewer is a whole number but for the rounding of the double (a few units in its last
  // place), and most doubles are nowhere near one.
  const double millionths = magnitude * 1e6;
  if (std::fabs(millionths - std::nearbyint(millionths)) > millionths * 1e-15) return nullptr;
  for (std::size_t places = 0; places < std::size(kPowersOfTen); ++places) {
    const auto power = static_cast<double>(kPowersOfTen[places]);
    const double whole = std::nearbyint(magnitude * power);
    if (whole / power != magnitude) continue;
    const auto digits = static_cast<std::uint64_t>(whole);
    // A last zero means a rounding hid the shorter decimal: leave it to to_chars.
    if (places > 0 && digits % 10 == 0) return nullptr;
    if (places == 0 && magnitude >= 1e5) return nullptr;
    if (std::signbit(value)) *at++ = '-';
    at = std::to_chars(at, at + kLongestNumber, digits / kPowersOfTen[places]).ptr;
    if (places == 0) return at;
    *at++ = '.';
    std::uint64_t fraction = digits % kPowersOfTen[places];
    for (std::size_t k = places; k-- > 0;) {
      at[k] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    return at + places;
  }
  return nullptr;
}

char* Number(char* at, double value) {
  char* end = ShortDecimal(at, value);
  if (end == nullptr) end = std::to_chars(at, at + kLongestNumber, value).ptr;
  for (const char* c = at; c != end; ++c)
    if (*c == '.' || *c == 'e') return end;
  std::memcpy(end, ".0", 2);
  return end + 2;
}

char* Hexadecimal(char* at, Handle handle) {
  char* const end = std::to_chars(at, at + kLongestNumber, handle, 16).ptr;
  for (char* c = at; c != end; ++c) {
    if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
  }
  return end;
}

// The lines of the codes below 1000, each right-aligned in three columns with its line
// end: four bytes to copy for every tag.
struct CodeLines {
  char lines[1000][4];
  constexpr CodeLines() : lines() {
    for (int code = 0; code < 1000; ++code) {
      lines[code][0] = code >= 100 ? static_cast<char>('0' + code / 100) : ' ';
      lines[code][1] = code >= 10 ? static_cast<char>('0' + code / 10 % 10) : ' ';
      lines[code][2] = static_cast<char>('0' + code % 10);
      lines[code][3] = '\n';
    }
  }
};
constexpr CodeLines kCodeLines;

}  // namespace

char* TagWriter::Room(std::size_t bytes) {
  if (buffer_.size() - used_ < bytes) {
    // A stream's buffer grows to its full size only when the file is that large: a
    // small symbol would pay for zero-filling memory it never uses.
    if (sink_ && buffer_.size() >= kStreamBuffer) Flush();
    if (buffer_.size() - used_ < bytes) {
      buffer_.resize(std::max({buffer_.size() * 2, used_ + bytes, kFirstRoom}));
    }
  }
  return buffer_.data() + used_;
}

void TagWriter::Lines(std::string_view text) {
  if (checking_ || text.empty()) return;
  if (sink_ && text.size() >= kStreamBuffer) {
    // Large enough to go on as it is, without a copy through the buffer.
    Flush();
    sink_(text);
    return;
  }
  char* at = Room(text.size());
  std::memcpy(at, text.data(), text.size());
  Commit(at + text.size());
}

void TagWriter::Flush() {
  if (sink_ && used_ > 0) sink_(std::string_view(buffer_.data(), used_));
  if (sink_) used_ = 0;
}

char* TagWriter::Code(char* at, int code) {
  // Right-aligned in three columns, as AutoCAD writes them; readers trim either way.
  if (code >= 0 && code < 1000) {
    std::memcpy(at, kCodeLines.lines[code], 4);
    return at + 4;
  }
  char digits[kLongestNumber];
  const auto length = static_cast<std::size_t>(Digits(digits, code) - digits);
  for (std::size_t pad = length; pad < 3; ++pad) *at++ = ' ';
  std::memcpy(at, digits, length);
  at += length;
  *at++ = '\n';
  return at;
}

void TagWriter::String(int code, std::string_view value) {
  CheckString(value);
  if (checking_) return;
  char* at = Code(Room(value.size() + kLongestNumber), code);
  if (!value.empty()) std::memcpy(at, value.data(), value.size());
  at += value.size();
  *at++ = '\n';
  Commit(at);
}

void TagWriter::Real(int code, double value) {
  if (!std::isfinite(value)) throw WriteError("a number is not finite");
  if (checking_) return;
  char* at = Number(Code(Room(2 * kLongestNumber), code), value);
  *at++ = '\n';
  Commit(at);
}

void TagWriter::Int(int code, std::int64_t value) {
  if (checking_) return;
  char* at = Digits(Code(Room(2 * kLongestNumber), code), value);
  *at++ = '\n';
  Commit(at);
}

void TagWriter::Short(int code, std::int64_t value) {
  if (value < -32768 || value > 32767)
    throw WriteError("value " + std::to_string(value) + " does not fit group code " +
                     std::to_string(code));
  Int(code, value);
}

void TagWriter::HandleRef(int code, Handle handle) {
  if (checking_) return;
  char* at = Hexadecimal(Code(Room(2 * kLongestNumber), code), handle);
  *at++ = '\n';
  Commit(at);
}

void TagWriter::Point(int base, const Vec3& p) {
  Real(base, p.x);
  Real(base + 10, p.y);
  Real(base + 20, p.z);
}

void TagWriter::Point2(int base, double x, double y) {
  Real(base, x);
  Real(base + 10, y);
}

std::string NumberText(double value) {
  char buffer[2 * kLongestNumber];
  if (!std::isfinite(value)) {
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
  }
  return std::string(buffer, Number(buffer, value));
}

std::string HandleText(Handle handle) {
  char buffer[kLongestNumber];
  return std::string(buffer, Hexadecimal(buffer, handle));
}

}  // namespace dxf::writer
