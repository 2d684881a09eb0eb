#pragma once

#include <string>
#include <string_view>

#include "host/HostTypes.h"

namespace symbol_extract {

// A double as the platform's standard conversion shows it to the user: at most 15
// significant digits, no trailing zeros, no digit grouping, a minus sign for negative
// values, and the given decimal separator. Exponent notation ("1.5E+20", "1E-06") is
// used, as the classic "%.15G" conversion does, when the decimal exponent is below -5
// or 15 and above; so 0.00001 still reads as a plain number.
host::String NumberText(double value, std::u16string_view decimalSeparator);

// The decimal separator of a POSIX locale name such as "de_DE.UTF-8"; "." for "C",
// "POSIX", an empty name and locales that ICU does not know.
host::String DecimalSeparatorOf(std::string_view localeName);

// The locale a desktop program formats numbers in: LC_ALL, else LC_NUMERIC, else LANG
// (the first one set and not empty).
std::string UserNumericLocale();

// NumberText with the separator of the user's locale.
host::String UserNumberText(double value);

}  // namespace symbol_extract
