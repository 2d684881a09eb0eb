#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dxf::reader {

// Numbers in their plain form, which is nearly every number of a drawing: leading
// spaces, an optional minus, digits, and for reals a fraction of at least one digit.
// False for anything else (a plus sign, an exponent, other blanks, too many digits),
// which the general parsers then take or refuse as ever. What is taken here is what
// they would give: an integer of up to 18 digits is exact, and so is a real whose
// digits fit in 53 bits and whose fraction has at most 22 digits, for the quotient of
// two exact doubles is rounded correctly.

// Eight bytes as one little-endian word, the first byte lowest.
inline std::uint64_t LoadWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// How many of the word's bytes, from the lowest, are ASCII digits.
inline unsigned LeadingDigits(std::uint64_t word) {
  const std::uint64_t values = word ^ 0x3030303030303030u;
  // A byte above 9 sets its top bit, by the addition or by itself. A carry out of a
  // byte only comes from one that is no digit, and only touches the bytes above it.
  const std::uint64_t nonDigit = ((values + 0x7676767676767676u) | values) & 0x8080808080808080u;
  return nonDigit == 0 ? 8 : static_cast<unsigned>(std::countr_zero(nonDigit)) / 8;
}

// The value of the lowest `count` (1 to 8) bytes of the word, all digits.
inline std::uint32_t DigitsValue(std::uint64_t word, unsigned count) {
  // The digits move to the top, so that the bytes below read as leading zeros.
  std::uint64_t v = (word ^ 0x3030303030303030u) << (8 * (8 - count));
  v = (v * 10) + (v >> 8);
  v = (((v & 0x000000FF000000FFu) * (100 + (std::uint64_t{1000000} << 32))) +
       (((v >> 16) & 0x000000FF000000FFu) * (1 + (std::uint64_t{10000} << 32)))) >>
      32;
  return static_cast<std::uint32_t>(v);
}

namespace plain {

constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000,
                                          100000000000000000,
                                          1000000000000000000,
                                          10000000000000000000u};

// Reads the run of digits at `p` into `mantissa`, eight at a time where the text has
// them; `start` is where the text begins, which a tail of fewer than eight bytes
// is read back from. Returns where the digits end; `count` is their number.
[[gnu::always_inline]] inline const char* Digits(const char* start, const char* p, const char* end,
                                                 std::uint64_t& mantissa, std::ptrdiff_t& count) {
  const char* const first = p;
  while (end - p >= 8) {
    const std::uint64_t word = LoadWord(p);
    const unsigned n = LeadingDigits(word);
    if (n != 0) mantissa = mantissa * kPowersOfTen[n] + DigitsValue(word, n);
    p += n;
    if (n < 8) {
      count = p - first;
      return p;
    }
    // Past 19 digits the mantissa may wrap; the caller refuses such texts by count.
    if (p - first > 19) {
      count = p - first;
      return p;
    }
  }
  if (p != end && end - start >= 8) {
    // The last bytes, read as the end of a word that lies inside the text; the bytes
    // shifted in read as no digits.
    const auto rest = static_cast<unsigned>(end - p);
    const std::uint64_t word = LoadWord(end - 8) >> (8 * (8 - rest));
    const unsigned n = LeadingDigits(word);
    if (n != 0) mantissa = mantissa * kPowersOfTen[n] + DigitsValue(word, n);
    p += n;
  } else {
    for (unsigned digit; p != end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9;
         ++p)
      mantissa = mantissa * 10 + digit;
  }
  count = p - first;
  return p;
}

}  // namespace plain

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
  const char* const start = text.data();
  const char* p = start;
  const char* const end = p + text.size();
  while (p != end && *p == ' ') ++p;
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  std::uint64_t mantissa = 0;
  std::ptrdiff_t wholeDigits = 0, fractionDigits = 0;
  p = plain::Digits(start, p, end, mantissa, wholeDigits);
  if (wholeDigits == 0 || wholeDigits > 19) return false;
  if (p != end) {
    if (*p != '.') return false;
    p = plain::Digits(start, p + 1, end, mantissa, fractionDigits);
    if (p != end || fractionDigits == 0 || fractionDigits > 22) return false;
  }
  // 19 digits cannot overflow 64 bits; beyond 2^53 the mantissa is no exact double.
  if (wholeDigits + fractionDigits > 19 || mantissa > (std::uint64_t{1} << 53)) return false;
  const double value = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
  out = negative ? -value : value;
  return true;
}

}  // namespace dxf::reader
