/*
 * Replaces the %% codes in one pass from left to right, copying the text between them in whole
 * runs. A code yields its sign or nothing, and a number is looked up through the decoder.
 */
#include "engine/dxf/reader/PercentCodes.h"

#include <cctype>

namespace dxf::reader {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::string ResolvePercentCodes(std::string_view s, TextDecoder& decoder) {
  if (s.find("%%") == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    // What lies before the next "%%" with a character after it is copied as it is.
    const std::size_t next = s.find("%%", i);
    // A "%%" that ends the text has no code and stays: in "50%%" it is found at 2, and 2 + 2
    // reaches the size 4.
    if (next == std::string_view::npos || next + 2 >= s.size()) {
      out.append(s, i);
      break;
    }
    out.append(s, i, next - i);
    i = next;
    char code = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i + 2])));
    switch (code) {
      case 'c':
        out += "\u2300";
        i += 3;
        continue;
      case 'd':
        out += "\u00B0";
        i += 3;
        continue;
      case 'p':
        out += "\u00B1";
        i += 3;
        continue;
      case '%':
        out += '%';
        i += 3;
        continue;
      case 'u':
      case 'o':
      case 'k':
        i += 3;
        continue;
      default:
        break;
    }
    // Exactly three digits are taken: "%%065" asks for character 65 and moves on by five, while
    // "%%65" stays as text, as does a number for which the decoder returns nothing.
    if (i + 4 < s.size() && IsDigit(s[i + 2]) && IsDigit(s[i + 3]) && IsDigit(s[i + 4])) {
      int number = (s[i + 2] - '0') * 100 + (s[i + 3] - '0') * 10 + (s[i + 4] - '0');
      std::string character = decoder.CharacterNumber(number);
      if (!character.empty()) {
        out += character;
        i += 5;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

}  // namespace dxf::reader
