#pragma once

#include <cstdint>
#include <optional>

#include "render/Picture.h"

namespace render {

// The colour of an AutoCAD colour index (1..255) as drawn on a white ground: index 7,
// white on a dark screen, is black on paper.
Colour IndexColour(int index);
Colour TrueColour(std::int32_t rgb);

}  // namespace render
