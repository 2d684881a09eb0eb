#pragma once

#include "engine/dxf/DxfModel.h"
#include "engine/model/Geometry.h"

// Moving DXF entities by a plane affine map: converting composites, bringing object
// coordinate systems into the world. (Plain moves: dxf::Translate.)
namespace engine {

// The entity as it lies after the map. Kinds change where the old one cannot hold the
// result: circles and arcs under unequal scales become ellipses, bulged polylines
// become rational splines. Text stays readable: a mirrored text box becomes a text
// box over the same area with its alignment turned round. INSERT entities come back
// unchanged (see FoldIntoInsert).
dxf::Entity TransformedEntity(const dxf::Entity& entity, const Affine2& m);
dxf::Text TransformedText(const dxf::Text& text, const Affine2& m);

// Folds a map into the insert's own position, rotation, scales and spacing (and moves
// its attributes). False, leaving the insert alone, when no insert can express it: a
// shear, as a non-uniform scale of a rotated insert gives.
bool FoldIntoInsert(dxf::Insert& insert, const Affine2& m);

// Block coordinates to the coordinates of the insert's parent, for one cell of an
// insert's columns and rows.
Affine2 InsertCellTransform(const dxf::Insert& insert, const dxf::Vec3& base, int column, int row);

// The map from an object coordinate system (DXF's arbitrary axis rule) at `elevation`
// to the world XY plane.
Affine2 OcsToWorld(const dxf::Vec3& extrusion, double elevation);

// An entity brought into the world XY plane (extrusion +Z). An insert that no insert
// in the world can express keeps its own coordinates and the map to apply after it.
struct PlacedEntity {
  dxf::Entity entity;
  Affine2 outer;
};
PlacedEntity WorldEntity(const dxf::Entity& entity);
// True when WorldEntity would give the entity back unchanged.
bool InWorldPlane(const dxf::Entity& entity);

}  // namespace engine
