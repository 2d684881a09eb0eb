#pragma once

#include <cstdint>

namespace symbol_extract {

// Names and type codes of the attribute sets that mark a piece of geometry as a named
// connector part, as the host's data model knows them.
inline constexpr char16_t kConnectPointSet[] = u"_ConnectPoint";
inline constexpr char16_t kConnFeatureDefSet[] = u"KTConnFeatureDef";
inline constexpr char16_t kAnnotationItemSet[] = u"KTAnnotationItem";

inline constexpr std::int32_t kAttributeInteger = 3;
inline constexpr std::int32_t kAttributeDouble = 5;
inline constexpr std::int32_t kAttributeString = 8;
inline constexpr std::int32_t kAttributeBoolean = 11;

// The connect point's angles, quarter turns in radians. They are made from pi written
// to 15 digits, not the full-precision value, because the host's symbols carry exactly
// these doubles.
inline constexpr double kPi15 = 3.14159265358979;
inline constexpr double kQuarterTurn = 0.5 * kPi15;
inline constexpr double kHalfTurn = kPi15;
inline constexpr double kThreeQuarterTurn = 1.5 * kPi15;

}  // namespace symbol_extract
