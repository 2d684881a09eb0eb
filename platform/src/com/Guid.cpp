/*
 * Converts a Guid to and from braced 38-character text, and reads it from a binary resource. Text
 * parsing checks the length, braces and hyphens first, so the fixed digit offsets used afterwards
 * stay inside the text. Both readers fill a local Guid and return it only when it is complete, so
 * malformed input gives nothing rather than a partial value.
 */
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Com.h"

namespace platform {
namespace {

// Positions of the hyphens in "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
constexpr std::size_t kTextLength = 38;
constexpr std::size_t kHyphens[] = {9, 14, 19, 24};

// Accepts both letter cases; -1 marks a character that is no hexadecimal digit, which HexField
// turns into an empty result.
int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Reads the hexadecimal digits in [begin, begin + count); the caller has checked the bounds.
std::optional<std::uint32_t> HexField(std::u16string_view text, std::size_t begin,
                                      std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = begin; i < begin + count; ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0) return std::nullopt;
    // Each digit moves the earlier ones up four bits: "1A" gives 1, then 1 << 4 | 10 = 26. Eight
    // digits fill the 32 bits exactly; a longer field would lose its leading digits.
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

}  // namespace

std::optional<Guid> Guid::Parse(std::u16string_view text) {
  if (text.size() != kTextLength || text.front() != u'{' || text.back() != u'}') {
    return std::nullopt;
  }
  for (std::size_t at : kHyphens) {
    if (text[at] != u'-') return std::nullopt;
  }
  const auto data1 = HexField(text, 1, 8);
  const auto data2 = HexField(text, 10, 4);
  const auto data3 = HexField(text, 15, 4);
  if (!data1 || !data2 || !data3) return std::nullopt;
  Guid guid;
  guid.data1 = *data1;
  guid.data2 = static_cast<std::uint16_t>(*data2);
  guid.data3 = static_cast<std::uint16_t>(*data3);
  // data4 is the last two groups: two bytes, then six.
  constexpr std::size_t kData4At[] = {20, 22, 25, 27, 29, 31, 33, 35};
  // The offsets jump from 22 to 25 to step over the hyphen at 24.
  for (std::size_t i = 0; i < 8; ++i) {
    const auto byte = HexField(text, kData4At[i], 2);
    if (!byte) return std::nullopt;
    guid.data4[i] = static_cast<std::uint8_t>(*byte);
  }
  return guid;
}

std::optional<Guid> Guid::FromResource(std::string_view bytes) {
  if (bytes.size() != kResourceSize) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // These four bytes must read 16, 0, 0, 0; the sixteen after them are the Guid itself.
  if (p[0] != 16 || p[1] != 0 || p[2] != 0 || p[3] != 0) return std::nullopt;
  p += 4;
  Guid guid;
  // The top byte is widened to unsigned before its shift, because as an int a value from 0x80 up
  // would run into the sign bit.
  guid.data1 = static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) |
               static_cast<std::uint32_t>(p[3]) << 24;
  guid.data2 = static_cast<std::uint16_t>(p[4] | p[5] << 8);
  guid.data3 = static_cast<std::uint16_t>(p[6] | p[7] << 8);
  for (int i = 0; i < 8; ++i) guid.data4[i] = p[8 + i];
  return guid;
}

std::u16string Guid::ToString() const {
  constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text;
  text.reserve(kTextLength);
  auto put = [&](std::uint32_t value, int digits) {
    // Highest digit first, with leading zeros kept: 0x1A in four digits comes out as 001A.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
      text.push_back(kDigits[(value >> shift) & 0xF]);
    }
  };
  text.push_back(u'{');
  put(data1, 8);
  text.push_back(u'-');
  put(data2, 4);
  text.push_back(u'-');
  put(data3, 4);
  text.push_back(u'-');
  put(data4[0], 2);
  put(data4[1], 2);
  text.push_back(u'-');
  for (int i = 2; i < 8; ++i) put(data4[i], 2);
  text.push_back(u'}');
  return text;
}

}  // namespace platform
