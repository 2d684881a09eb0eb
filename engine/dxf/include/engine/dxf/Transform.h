#pragma once

// Geometry helpers on the plain description of DxfModel.h.
//
// Coordinates are kept as DXF stores them: LINE, POINT, MTEXT, ELLIPSE and SPLINE in
// world coordinates; CIRCLE, ARC, TEXT/ATTRIB/ATTDEF, LWPOLYLINE, SOLID, HATCH and
// INSERT in the object coordinate system given by the entity's extrusion. For the
// usual extrusion (0, 0, 1) both are the same; for a mirrored entity (0, 0, -1) the
// object x axis points the other way, which is why moving goes through these helpers.

#include "engine/dxf/DxfModel.h"

namespace dxf {

// The object coordinate system of an extrusion direction (the "arbitrary axis"
// construction of DXF): unit vectors of its x, y and z axes in world coordinates.
struct OcsAxes {
  Vec3 x, y, z;
};
OcsAxes ObjectAxes(const Vec3& extrusion);

Vec3 OcsToWorld(const OcsAxes& axes, const Vec3& p);
Vec3 WorldToOcs(const OcsAxes& axes, const Vec3& p);

// Moves the entity by (dx, dy) in world coordinates. An INSERT moves its insertion
// point and the ATTRIBs attached to it (those are placed in the drawing, not in the
// block); the block's own entities stay where the block defines them.
void Translate(Entity& entity, double dx, double dy);
// A move by (dx, dy) for the entities of one extrusion: in world coordinates and in
// their object coordinates.
struct Offset {
  Vec3 world, local;
};
Offset OffsetFor(const Vec3& extrusion, double dx, double dy);
// Moves an entity's data by the offset worked out for its extrusion.
void Translate(EntityData& data, const Offset& offset);

}  // namespace dxf
