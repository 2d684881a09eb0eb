#include "analysis/NumberText.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace symbol_extract {

namespace {

constexpr int kSignificantDigits = 15;
constexpr int kSmallestPlainExponent = -5;

host::String Ascii(std::string_view text) { return host::String(text.begin(), text.end()); }

}  // namespace

host::String NumberText(double value, std::u16string_view decimalSeparator) {
  if (std::isnan(value)) return u"NaN";
  if (std::isinf(value)) return value < 0 ? u"-Infinity" : u"Infinity";
  // Negative zero reads as zero, as the host shows it.
  if (value == 0) return u"0";

  // Scientific form with 15 significant digits gives the correctly rounded digits and
  // the exponent after rounding (9.999999999999999 becomes 1.00000000000000e+01).
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific, kSignificantDigits - 1);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, e)) {
    if (c != '.') digits += c;
  }
  const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  host::String text = value < 0 ? u"-" : u"";
  if (exponent < kSmallestPlainExponent || exponent >= kSignificantDigits) {
    text += Ascii(digits.substr(0, 1));
    if (digits.size() > 1) {
      text += decimalSeparator;
      text += Ascii(digits.substr(1));
    }
    const int magnitude = std::abs(exponent);
    text += exponent < 0 ? u"E-" : u"E+";
    if (magnitude < 10) text += u"0";
    text += Ascii(std::to_string(magnitude));
  } else if (exponent >= 0) {
    const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
      text += Ascii(digits);
      text.append(integerDigits - digits.size(), u'0');
    } else {
      text += Ascii(digits.substr(0, integerDigits));
      text += decimalSeparator;
      text += Ascii(digits.substr(integerDigits));
    }
  } else {
    text += u"0";
    text += decimalSeparator;
    text.append(static_cast<std::size_t>(-exponent - 1), u'0');
    text += Ascii(digits);
  }
  return text;
}

host::String DecimalSeparatorOf(std::string_view localeName) {
  // ICU wants the language and region alone: "de_DE.UTF-8@euro" is "de_DE".
  const std::string name(localeName.substr(0, localeName.find_first_of(".@")));
  if (name.empty() || name == "C" || name == "POSIX") return u".";
  UErrorCode status = U_ZERO_ERROR;
  const icu::DecimalFormatSymbols symbols(icu::Locale(name.c_str()), status);
  if (U_FAILURE(status)) return u".";
  const icu::UnicodeString separator =
      symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
  if (separator.isEmpty()) return u".";
  return host::String(separator.getBuffer(), static_cast<std::size_t>(separator.length()));
}

std::string UserNumericLocale() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return {};
}

host::String UserNumberText(double value) {
  return NumberText(value, DecimalSeparatorOf(UserNumericLocale()));
}

}  // namespace symbol_extract
