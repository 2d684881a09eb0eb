#pragma once

namespace symbol_extract {

// How near a leader end must come to a text box or a piece of geometry, in drawing
// units. Fixed for every drawing: symbol drawings are drawn to one scale.
inline constexpr double kHitTolerance = 0.0001;

}  // namespace symbol_extract
