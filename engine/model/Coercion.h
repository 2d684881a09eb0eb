#pragma once

#include <cstdint>

#include "host/Variant.h"

namespace engine {

inline constexpr std::int32_t kErrOverflow = 6;

// Attribute type codes the engine stores: 3 (32-bit integer), 5 (double), 8 (string)
// and 11 (Boolean).
bool IsAttributeTypeCode(std::int32_t typeCode);
// The value a new attribute of that type holds: 0, 0.0, "" or False.
host::Variant DefaultValue(std::int32_t typeCode);

// The value converted to the attribute's type the way automation converts: integers
// round half to even, numbers print with up to 15 significant digits, "True" and
// "False" (any case) and numeric text become Booleans, Booleans are -1 and 0 as
// numbers. Raises 6 when the value does not fit and 13 when it cannot be converted.
host::Variant CoerceTo(const host::Variant& value, std::int32_t typeCode);

// How automation prints a double: up to 15 significant digits, exponent form outside
// 1E-5 .. 1E15, "1.5E-07".
host::String FormatDouble(double value);

}  // namespace engine
