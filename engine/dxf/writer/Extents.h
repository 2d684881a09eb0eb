#pragma once

// The drawing's extents for $EXTMIN/$EXTMAX and the opening view. Curves are bounded
// exactly (arcs and ellipses at their extreme points, splines by their control
// polygon, which holds the curve); texts by an estimate of their box, since the
// font's metrics are the reader's.

#include <limits>

#include "engine/dxf/DxfModel.h"

namespace dxf::writer {

struct Box {
  Vec3 lower{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::infinity()};
  Vec3 upper{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity()};

  bool empty() const { return lower.x > upper.x; }
  void Add(const Vec3& p);
  void Add(const Box& other);
};

// What AutoCAD writes as the extents of a drawing without geometry: min above max.
constexpr double kNoExtents = 1e20;

// The box of the model space entities in world coordinates; empty for no geometry.
// Expects a drawing that passed CheckDrawing.
Box DrawingExtents(const Drawing& drawing);

}  // namespace dxf::writer
