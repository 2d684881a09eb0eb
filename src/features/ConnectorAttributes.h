#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace symbol_extract {

// Names and type codes of the attribute sets that mark a piece of geometry as a named
// connector part, as the host's data model knows them. Host strings made once: every
// primitive named as a part passes them to the host several times, and most are too
// long to be held without a heap block.
inline const host::String kConnectPointSet = u"_ConnectPoint";
inline const host::String kConnFeatureDefSet = u"KTConnFeatureDef";
inline const host::String kAnnotationItemSet = u"KTAnnotationItem";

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
