#include "analysis/NumberText.h"

#include <unicode/locid.h>
#include <unicode/resbund.h>
#include <unicode/ures.h>
#include <unicode/ustring.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace symbol_extract {

namespace {

constexpr int kSignificantDigits = 15;
constexpr int kSmallestPlainExponent = -5;

host::String Ascii(std::string_view text) { return host::String(text.begin(), text.end()); }

constexpr const char* kLatin = "latn";

// Whether the named numbering system writes decimal digits (radix 10, one digit a
// character) rather than being spelled out like Roman numerals; unknown names fail.
bool IsDecimalSystem(const char* name, UErrorCode& status) {
  icu::LocalUResourceBundlePointer table(ures_openDirect(nullptr, "numberingSystems", &status));
  icu::LocalUResourceBundlePointer systems(
      ures_getByKey(table.getAlias(), "numberingSystems", nullptr, &status));
  icu::LocalUResourceBundlePointer system(
      ures_getByKey(systems.getAlias(), name, nullptr, &status));
  int32_t length = 0;
  const UChar* digits = ures_getStringByKey(system.getAlias(), "desc", &length, &status);
  icu::LocalUResourceBundlePointer radix(
      ures_getByKey(system.getAlias(), "radix", nullptr, &status));
  icu::LocalUResourceBundlePointer algorithmic(
      ures_getByKey(system.getAlias(), "algorithmic", nullptr, &status));
  const int32_t base = ures_getInt(radix.getAlias(), &status);
  const bool spelled = ures_getInt(algorithmic.getAlias(), &status) == 1;
  if (U_FAILURE(status)) return false;
  // A digit system whose digits do not match its radix is broken data, refused.
  if (!spelled && u_countChar32(digits, length) != base) {
    status = U_ILLEGAL_ARGUMENT_ERROR;
    return false;
  }
  return base == 10 && !spelled;
}

// The locale's default numbering system ("latn" when its data names none), or an
// empty name with `status` failed when the named one is unknown.
std::string NumberingSystemOf(icu::ResourceBundle& elements, UErrorCode& status) {
  UErrorCode local = U_ZERO_ERROR;
  const icu::UnicodeString name = elements.getWithFallback("default", local).getString(local);
  // Longer than any keyword value: taken as no name, as for a missing one.
  constexpr int32_t kLongestName = 100;
  if (U_FAILURE(local) || name.isEmpty() || name.length() >= kLongestName) return kLatin;
  std::string system;
  name.toUTF8String(system);
  if (!IsDecimalSystem(system.c_str(), status)) return U_FAILURE(status) ? "" : kLatin;
  return system;
}

// The decimal symbol of one numbering system, looked up through the locale's parents
// (getWithFallback is the lookup ICU's own formatters use; its header marks it internal,
// and it has kept its shape for many releases).
icu::UnicodeString DecimalSymbolOf(icu::ResourceBundle& elements, const char* system,
                                   UErrorCode& status) {
  return elements.getWithFallback(system, status)
      .getWithFallback("symbols", status)
      .getWithFallback("decimal", status)
      .getString(status);
}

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
  // The symbol ICU's standard number format uses: that of the locale's own numbering
  // system, else that of Latin digits, each inherited from the locale's parents. Read
  // from the locale data directly, since the formatting library would be loaded for
  // this one symbol alone.
  const icu::Locale locale(name.c_str());
  UErrorCode status = U_ZERO_ERROR;
  icu::ResourceBundle bundle(nullptr, locale, status);
  icu::ResourceBundle elements = bundle.getWithFallback("NumberElements", status);
  if (U_FAILURE(status)) return u".";
  const std::string system = NumberingSystemOf(elements, status);
  if (U_FAILURE(status)) return u".";
  icu::UnicodeString separator;
  bool found = false;
  if (system != kLatin) {
    // A system without symbols of its own borrows those of Latin digits.
    UErrorCode own = U_ZERO_ERROR;
    separator = DecimalSymbolOf(elements, system.c_str(), own);
    if (U_SUCCESS(own)) {
      found = true;
    } else if (own != U_MISSING_RESOURCE_ERROR) {
      return u".";
    }
  }
  if (!found) separator = DecimalSymbolOf(elements, kLatin, status);
  if (U_FAILURE(status) || separator.isEmpty()) return u".";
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
