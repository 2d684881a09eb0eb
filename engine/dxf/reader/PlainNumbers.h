#pragma once

#include <cstdint>
#include <string_view>

namespace dxf::reader {

// Numbers in their plain form, which is nearly every number of a drawing: leading
// spaces, an optional minus, digits, and for reals a fraction of at least one digit.
// False for anything else (a plus sign, an exponent, other blanks, too many digits),
// which the general parsers then take or refuse as ever. What is taken here is what
// they would give: an integer of up to 18 digits is exact, and so is a real whose
// digits fit in 53 bits and whose fraction has at most 22 digits, for the quotient of
// two exact doubles is rounded correctly.

inline bool PlainInteger(std::string_view text, std::int64_t& out) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && *p == ' ') ++p;
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  if (p == end || end - p > 18) return false;
  std::int64_t value = 0;
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9) return false;
    value = value * 10 + digit;
  }
  out = negative ? -value : value;
  return true;
}

inline bool PlainDecimal(std::string_view text, double& out) {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && *p == ' ') ++p;
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  const char* const start = p;
  std::uint64_t mantissa = 0;
  unsigned digit = 0;
  while (p != end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9) {
    mantissa = mantissa * 10 + digit;
    ++p;
  }
  if (p == start) return false;
  std::ptrdiff_t fractionDigits = 0;
  if (p != end) {
    if (*p != '.') return false;
    const char* const fraction = ++p;
    while (p != end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9) {
      mantissa = mantissa * 10 + digit;
      ++p;
    }
    fractionDigits = p - fraction;
    if (p != end || fractionDigits == 0 || fractionDigits > 22) return false;
  }
  // 19 digits cannot overflow 64 bits; beyond 2^53 the mantissa is no exact double.
  if (p - start - (fractionDigits > 0 ? 1 : 0) > 19 || mantissa > (std::uint64_t{1} << 53))
    return false;
  const double value = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
  out = negative ? -value : value;
  return true;
}

}  // namespace dxf::reader
