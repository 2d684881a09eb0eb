#include "engine/model/Coercion.h"

#include <locale.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/model/TypeCodes.h"
#include "platform/Strings.h"

namespace engine {
namespace {

using host::String;
using host::Variant;
using host::VarType;

[[noreturn]] void RaiseOverflow() {
  throw host::HostError(kErrOverflow, kDrawingErrorSource, u"Overflow");
}
[[noreturn]] void RaiseTypeMismatch() {
  throw host::HostError(platform::kErrTypeMismatch, kDrawingErrorSource, u"Type mismatch");
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Text of blanks alone comes back empty, as begin then meets end.
String Trimmed(const String& s) {
  std::size_t begin = 0, end = s.size();
  while (begin < end && IsBlank(s[begin])) ++begin;
  while (end > begin && IsBlank(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

// A decimal number: sign, digits with an optional point, optional exponent. Nothing
// else (no "inf", "nan" or hexadecimal), so the C parser below sees only these.
bool IsDecimal(const std::string& s) {
  std::size_t i = 0, digits = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and empty
  // text do not.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == s.size();
}

// Parsing does not follow the process locale: a drawing's numbers read the same on
// every machine.
std::optional<double> ParseNumber(const String& text) {
  const std::string s = platform::ToUtf8(Trimmed(text));
  if (!IsDecimal(s)) return std::nullopt;
  static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  errno = 0;
  // No end pointer is needed, since IsDecimal has already matched the whole text.
  const double value = strtod_l(s.c_str(), nullptr, c);
  // ERANGE is also set for numbers too small to hold, so only an infinite result raises: "1E400"
  // overflows, while "1E-400" comes back as zero or nearly so.
  if (errno == ERANGE && std::isinf(value)) RaiseOverflow();
  return value;
}

double ToDouble(const Variant& v) {
  switch (v.Type()) {
    case VarType::Empty:
      return 0;
    case VarType::I2:
      return v.AsI2();
    case VarType::I4:
      return v.AsI4();
    case VarType::R8:
      return v.AsR8();
    case VarType::Bool:
      return host::IsTrue(v.AsBool()) ? -1 : 0;
    case VarType::BStr:
      // Empty or blank text is a mismatch, unlike an Empty variant, which counts as 0.
      if (auto number = ParseNumber(v.AsStr())) return *number;
      RaiseTypeMismatch();
  }
  RaiseTypeMismatch();
}

std::int32_t ToInt32(const Variant& v) {
  if (v.Type() == VarType::I4) return v.AsI4();
  const double rounded = std::nearbyint(ToDouble(v));  // the default mode rounds half to even
  // Tested after rounding, so 2147483647.4 still fits and 2147483647.5 overflows. Written as a
  // negated range so that NaN, which fails both comparisons, raises too instead of reaching the
  // cast.
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) RaiseOverflow();
  return static_cast<std::int32_t>(rounded);
}

String ToText(const Variant& v) {
  switch (v.Type()) {
    case VarType::Empty:
      return {};
    case VarType::I2:
      return platform::FromUtf8(std::to_string(v.AsI2()));
    case VarType::I4:
      return platform::FromUtf8(std::to_string(v.AsI4()));
    case VarType::R8:
      return FormatDouble(v.AsR8());
    case VarType::BStr:
      return v.AsStr();
    case VarType::Bool:
      return host::IsTrue(v.AsBool()) ? u"True" : u"False";
  }
  RaiseTypeMismatch();
}

bool ToBool(const Variant& v) {
  if (v.Type() == VarType::Bool) return host::IsTrue(v.AsBool());
  if (v.Type() == VarType::BStr) {
    const String word = Trimmed(v.AsStr());
    if (platform::EqualsIgnoreCase(word, u"True")) return true;
    if (platform::EqualsIgnoreCase(word, u"False")) return false;
  }
  // Other text has to be a number: "0.0" gives False, "2" gives True and "yes" raises a type
  // mismatch.
  return ToDouble(v) != 0;
}

}  // namespace

bool IsAttributeTypeCode(std::int32_t typeCode) {
  return typeCode == 3 || typeCode == 5 || typeCode == 8 || typeCode == 11;
}

Variant DefaultValue(std::int32_t typeCode) {
  switch (typeCode) {
    case 3:
      return Variant::I4(0);
    case 5:
      return Variant::R8(0);
    case 8:
      return Variant::Str({});
    // Takes in 11 and any unknown code alike; CoerceTo raises for the unknown ones.
    default:
      return Variant::Bool(host::kFalse);
  }
}

Variant CoerceTo(const Variant& value, std::int32_t typeCode) {
  switch (typeCode) {
    case 3:
      return Variant::I4(ToInt32(value));
    case 5:
      return Variant::R8(ToDouble(value));
    case 8:
      return Variant::Str(ToText(value));
    case 11:
      return Variant::Bool(host::ToVBool(ToBool(value)));
    default:
      throw host::HostError(platform::kErrInvalidArgument, kDrawingErrorSource,
                            u"Invalid procedure call or argument");
  }
}

String FormatDouble(double value) {
  if (value == 0) return u"0";  // no "-0"
  // %.15G in the C locale, whatever the process locale says.
  char buffer[40];
  // The longest result, with sign, 15 digits, point and exponent, is well under 40 characters, so
  // the error code is not looked at. No terminating null is written, hence the end pointer.
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
  String text(buffer, end);
  // Only the exponent mark of a finite number is an e: 0.00000015 arrives as "1.5e-07" and leaves
  // as "1.5E-07".
  for (auto& c : text) {
    if (c == u'e') c = u'E';
  }
  return text;
}

}  // namespace engine
