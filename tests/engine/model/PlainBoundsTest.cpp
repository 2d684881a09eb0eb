/*
 * Compares two ways of getting an entity's box: engine::PlainBounds, which takes the entity
 * itself, and engine::Bounds on an EntityShape built from it. Small helpers make lines, arcs and
 * polylines, and each named case runs through one parameterised test that compares the four edges
 * bit by bit. A circle is the counterexample, for which PlainBounds must give no box.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/model/EntityShape.h"
#include "engine/model/Shape.h"

namespace {

struct PlainBoundsCase {
  std::string name;
  dxf::EntityData data;
};

dxf::Entity EntityOf(const dxf::EntityData& data) {
  dxf::Entity e;
  e.data = data;
  return e;
}

dxf::Line Line(dxf::Vec3 a, dxf::Vec3 b) {
  dxf::Line l;
  l.start = a;
  l.end = b;
  return l;
}

// The centre lies off the origin, so that an edge which leaves it out comes out wrong.
dxf::Arc Arc(double radius, double start, double end) {
  dxf::Arc a;
  a.center = {3, -2, 0};
  a.radius = radius;
  a.startAngle = start;
  a.endAngle = end;
  return a;
}

dxf::Polyline Polyline(std::vector<dxf::Vertex> vertices, bool closed) {
  dxf::Polyline p;
  p.vertices = std::move(vertices);
  p.closed = closed;
  return p;
}

dxf::Vertex V(double x, double y, double bulge = 0) {
  dxf::Vertex v;
  v.x = x;
  v.y = y;
  v.bulge = bulge;
  return v;
}

// As doubles, 0.0 and -0.0 compare equal; as bit patterns they differ, which is what makes the
// comparison exact.
std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

class PlainBoundsTest : public ::testing::TestWithParam<PlainBoundsCase> {};

// The box worked out without a shape is the shape's box to the bit, signed zeros and
// infinities of an empty box included.
TEST_P(PlainBoundsTest, IsTheBoxOfTheShape) {
  const dxf::Entity entity = EntityOf(GetParam().data);
  const auto plain = engine::PlainBounds(entity);
  // Has to be an ASSERT: the lines below dereference the optional.
  ASSERT_TRUE(plain.has_value());
  const engine::Box shaped = engine::Bounds(engine::EntityShape(entity));
  EXPECT_EQ(Bits(plain->xmin), Bits(shaped.xmin));
  EXPECT_EQ(Bits(plain->ymin), Bits(shaped.ymin));
  EXPECT_EQ(Bits(plain->xmax), Bits(shaped.xmax));
  EXPECT_EQ(Bits(plain->ymax), Bits(shaped.ymax));
}

// Arc(2, 300, 45) passes over the zero angle, so its right edge is no end point but 3 + 2 = 5, the
// centre plus the radius.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PlainBoundsTest,
    ::testing::Values(
        PlainBoundsCase{"Line", Line({1, 2, 0}, {-4, 5, 0})},
        PlainBoundsCase{"LineOfNoLength", Line({1, 2, 0}, {1, 2, 0})},
        PlainBoundsCase{"LineThroughSignedZeros", Line({0.0, -0.0, 0}, {-0.0, 0.0, 0})},
        PlainBoundsCase{"Arc", Arc(2, 30, 200)},
        PlainBoundsCase{"ArcOverTheZeroAngle", Arc(2, 300, 45)},
        PlainBoundsCase{"ArcOfNegativeRadius", Arc(-2, 10, 100)},
        PlainBoundsCase{"ArcOfNoRadius", Arc(0, 10, 100)},
        PlainBoundsCase{"ArcWhoseEndsMeet", Arc(2, 90, 90)},
        PlainBoundsCase{"PolylineWithoutVertices", Polyline({}, false)},
        PlainBoundsCase{"PolylineOfOneVertex", Polyline({V(1, 2, 0.5)}, true)},
        PlainBoundsCase{"OpenPolylineWithBulges",
                        Polyline({V(0, 0, 1), V(2, 0), V(2, 2, -0.4), V(0, 3)}, false)},
        PlainBoundsCase{"ClosedPolylineWithBulges",
                        Polyline({V(0, 0, 0.3), V(4, 0), V(4, 1, 2), V(0, 1)}, true)},
        PlainBoundsCase{"PolylineThatDoublesBack",
                        Polyline({V(0, 0), V(0, 0, 1), V(-0.0, 0.0), V(1, -1)}, false)}),
    [](const auto& info) { return info.param.name; });

// An empty optional is the sign that the box must come from the shape.
TEST(PlainBounds, LeavesOtherKindsToTheShape) {
  dxf::Circle circle;
  circle.radius = 1;
  EXPECT_FALSE(engine::PlainBounds(EntityOf(circle)).has_value());
}

}  // namespace
