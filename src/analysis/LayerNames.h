#pragma once

namespace symbol_extract {

// The layers of the symbol drawing convention, compared exactly, letter case included.
inline constexpr char16_t kPartNamesLayer[] = u"PART-NAMES";
inline constexpr char16_t kClassLayer[] = u"CLASS";
inline constexpr char16_t kExtentLayer[] = u"EXTENT";
inline constexpr char16_t kPointsLayer[] = u"POINTS";

}  // namespace symbol_extract
