/*
 * Turns drawing objects and calls into plain values that a test can compare: an extent, a distance
 * or an error number.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/testing/Builder.h"
#include "host/DrawingObject.h"

namespace test_support {

struct Rect {
  double xmin, ymin, xmax, ymax;
};

inline Rect RangeOf(const host::DrawingObjectPtr& object) {
  Rect r{};
  object->Range(r.xmin, r.ymin, r.xmax, r.ymax);
  return r;
}

inline double DistanceFrom(const host::DrawingObjectPtr& object, double x, double y) {
  double aux = 0;
  return object->GetGeometry()->MinDistanceFromPoint(x, y, aux);
}

inline void ExpectRect(const Rect& actual, const Rect& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.xmin, expected.xmin, tolerance);
  EXPECT_NEAR(actual.ymin, expected.ymin, tolerance);
  EXPECT_NEAR(actual.xmax, expected.xmax, tolerance);
  EXPECT_NEAR(actual.ymax, expected.ymax, tolerance);
}

// The host error number a call raises, or 0 when it raises none.
inline std::int32_t ErrorOf(const std::function<void()>& call) {
  // Just HostError becomes a number; another exception passes through to the test.
  try {
    call();
  } catch (const host::HostError& e) {
    return e.Number();
  }
  return 0;
}

// In DXF a bulge is the tangent of a quarter of the arc's angle, so 0 gives a straight segment and
// 1 a half circle.
inline dxf::Vertex V(double x, double y, double bulge = 0) {
  dxf::Vertex v;
  v.x = x;
  v.y = y;
  v.bulge = bulge;
  return v;
}

}  // namespace test_support
