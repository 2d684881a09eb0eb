#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/dxf/DxfModel.h"
#include "engine/model/Shape.h"

// The measured geometry of DXF entities that lie in the world XY plane (see
// WorldEntity in EntityTransform.h).
//
// Solids and hatches, pattern hatches included, are filled areas: a point inside one
// is at distance 0, since a leader that ends on a hatched area points at that area.
// Text boxes are filled boxes too. Polyline widths are drawing style, not geometry:
// a polyline is measured along its centre line.
namespace engine {

inline Vec2 XY(const dxf::Vec3& p) { return {p.x, p.y}; }

// The arc a bulged polyline segment draws from p0 to p1; none for a straight one or
// for coincident ends.
std::optional<CircularArc> BulgeArc(Vec2 p0, Vec2 p1, double bulge);
// A DXF spline as a curve. Splines whose knots do not fit their control points get a
// clamped uniform knot vector; a spline given only by fit points yields none (the
// caller draws straight pieces through them).
std::optional<Nurbs> SplineCurve(const dxf::Spline& spline);

// Estimated width of one line of text: characters × height × width factor × 0.6, the
// average advance of the usual CAD fonts.
inline constexpr double kCharacterWidth = 0.6;
// MTEXT lines follow each other at 5/3 of the text height times the spacing factor.
inline constexpr double kLinePitch = 5.0 / 3.0;
std::size_t CharacterCount(const std::string& utf8);

// The four corners of a text box on the sheet, counter-clockwise from the bottom left
// of the text as it reads.
std::array<Vec2, 4> TextBoxCorners(const dxf::Text& text, const std::string& shown);
std::array<Vec2, 4> TextBoxCorners(const dxf::MText& text);
// The text a TEXT, ATTRIB or ATTDEF shows: an attribute definition shows its tag.
const std::string& ShownText(const dxf::Text& text);
// The point a text box is placed by: the first alignment point for left-aligned,
// aligned and fitted text, else the second (the one CAD programs keep authoritative).
dxf::Vec3 TextOrigin(const dxf::Text& text);

// The box a TEXT, ATTRIB, ATTDEF or MTEXT fills, and its measures as of its shape
// (four edges around a filled area), for a text box kept as its corners alone.
std::array<Vec2, 4> TextBox(const dxf::EntityData& text);
Box BoxBounds(const std::array<Vec2, 4>& corners);
double DistanceToBox(const std::array<Vec2, 4>& corners, Vec2 p);

// Everything but INSERT (whose pieces are measured instead).
Shape EntityShape(const dxf::Entity& entity);
// The same, added to `shape`.
void AddEntityShape(const dxf::Entity& entity, Shape& shape);
// Bounds(EntityShape(entity)) to the bit for a line, arc or polyline, worked out without
// a shape; none for any other kind.
std::optional<Box> PlainBounds(const dxf::Entity& entity);

}  // namespace engine
