#pragma once

#include <cstddef>
#include <string_view>

#include "host/HostTypes.h"

namespace symbol_extract {

// The layers of the symbol drawing convention, compared exactly, letter case included.
inline constexpr char16_t kPartNamesLayer[] = u"PART-NAMES";
inline constexpr char16_t kClassLayer[] = u"CLASS";
inline constexpr char16_t kExtentLayer[] = u"EXTENT";
inline constexpr char16_t kPointsLayer[] = u"POINTS";

// Whether `layer` is the layer `name`. Every walk of the selection asks this of every
// object: with the name's length known, a layer of another length is told apart
// without reading its letters, and one of the same length is read letter by letter in
// line (a handful of them, fewer than a call to compare memory costs).
template <std::size_t N>
bool IsLayer(const host::String& layer, const char16_t (&name)[N]) {
  if (layer.size() != N - 1) return false;
  const char16_t* letters = layer.data();
  for (std::size_t i = 0; i + 1 < N; ++i) {
    if (letters[i] != name[i]) return false;
  }
  return true;
}

}  // namespace symbol_extract
