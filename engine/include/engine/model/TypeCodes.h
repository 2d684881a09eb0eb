#pragma once

#include <cstdint>

#include "host/HostTypes.h"

// Type codes of the drawing engine's objects. Text boxes (TEXT, MTEXT, ATTRIB, ATTDEF),
// points, lines, groups and composites (INSERT) answer with the host's five fixed codes
// (host/HostTypes.h); the other kinds have codes of our own, distinct from those and from
// each other, so a caller can tell them apart but never mistakes one for a host kind.
namespace engine {

using host::ConvertibleType;
using host::GroupType;
using host::LineType;
using host::PointType;
using host::TextBoxType;

inline constexpr std::int32_t ArcType = 1143307521;       // ARC
inline constexpr std::int32_t CircleType = 1143307522;    // CIRCLE
inline constexpr std::int32_t EllipseType = 1143307523;   // ELLIPSE, full or arc
inline constexpr std::int32_t PolylineType = 1143307524;  // LWPOLYLINE and 2D POLYLINE
inline constexpr std::int32_t SplineType = 1143307525;    // SPLINE
inline constexpr std::int32_t SolidType = 1143307526;     // SOLID
inline constexpr std::int32_t HatchType = 1143307527;     // HATCH

// Source named in the errors the drawing engine raises.
inline constexpr char16_t kDrawingErrorSource[] = u"LimnerDrawing";

}  // namespace engine
