/*
 * Measures the distance from a point to each kind of drawing object and compares it with values
 * worked out by hand. A table of cases covers single objects, each built by a small function
 * inside the test's own Builder. Separate tests then cover groups, unconverted inserts, the extra
 * argument of the distance call and the end points of lines. Curves count only where they are
 * drawn, whereas solids, hatches and text boxes count as filled, with distance 0 inside.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "support/ModelTestSupport.h"

namespace {

using namespace test_support;
using engine::Builder;

struct DistanceCase {
  std::string name;
  // A function instead of a finished object, since the object has to be made in the Builder of the
  // running test.
  std::function<host::DrawingObjectPtr(Builder&)> make;
  double x, y;
  double expected;
};

dxf::Entity Bezier() {
  dxf::Spline s;
  s.degree = 3;
  // Fourfold knots at both ends make the curve start and stop on its outer control points. At the
  // middle, x is (0 + 3 + 9 + 4) / 8 = 2 and y is (6 + 6) / 8 = 1.5, the apex used in the table.
  s.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  s.controlPoints = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};
  dxf::Entity e;
  e.data = s;
  return e;
}

dxf::Entity Square(double size) {
  dxf::Solid s;
  s.corners[0] = {0, 0, 0};
  s.corners[1] = {size, 0, 0};
  // Corners of a solid go in zigzag: the third lies above the first and the fourth above the
  // second. Listed around the outline, they would describe a bow tie.
  s.corners[2] = {0, size, 0};
  s.corners[3] = {size, size, 0};
  dxf::Entity e;
  e.data = s;
  return e;
}

// A half disc below the x axis, its arc written as a clockwise edge the way the file
// stores one: the complements of its angles, 0 and 180.
dxf::Entity LowerHalfDisc() {
  dxf::HatchEdge line;
  line.start = {-2, 0, 0};
  line.end = {2, 0, 0};
  dxf::HatchEdge arc;
  arc.kind = dxf::HatchEdge::Kind::Arc;
  arc.radius = 2;
  arc.startAngle = 0;
  arc.endAngle = 180;
  // Read clockwise, the arc runs from (2, 0) through (0, -2) back to (-2, 0). Were the flag
  // ignored, the half disc would lie above the axis and the two table rows for it would trade
  // results.
  arc.counterClockwise = false;
  dxf::HatchPath path;
  path.edges = {line, arc};
  dxf::Hatch h;
  h.paths = {path};
  dxf::Entity e;
  e.data = h;
  return e;
}

// A square 0..10 with a square hole 4..6: a point in the hole is outside the area.
dxf::Entity SquareWithHole() {
  dxf::HatchPath outer, inner;
  outer.polyline = {V(0, 0), V(10, 0), V(10, 10), V(0, 10)};
  // The hole runs in the same direction as the outline, so it cannot be told from the winding.
  inner.polyline = {V(4, 4), V(6, 4), V(6, 6), V(4, 6)};
  dxf::Hatch h;
  h.paths = {outer, inner};
  dxf::Entity e;
  e.data = h;
  return e;
}

class DistanceByKind : public testing::TestWithParam<DistanceCase> {};

TEST_P(DistanceByKind, IsTheTrueLeastDistance) {
  Builder b;
  const auto& c = GetParam();
  EXPECT_NEAR(DistanceFrom(c.make(b), c.x, c.y), c.expected, 1e-9);
}

const auto line = [](Builder& b) { return b.Line(u"L", 0, 0, 10, 0); };
const auto quarterArc = [](Builder& b) { return b.Arc(u"L", 0, 0, 5, 0, 90); };
// The sweep is the 20 degrees across zero, not the 340 the other way round.
const auto arcAcrossZero = [](Builder& b) { return b.Arc(u"L", 0, 0, 5, 350, 10); };
// The long half axis is the vector (4, 0), and the ratio 0.5 makes the short one 2.
const auto ellipse = [](Builder& b) { return b.Ellipse(u"L", 0, 0, 4, 0, 0.5); };
const auto ellipticQuarter = [](Builder& b) {
  return b.Ellipse(u"L", 0, 0, 4, 0, 0.5, 0, M_PI / 2);
};
const auto lowerSemicircle = [](Builder& b) { return b.Polyline(u"L", {V(0, 0, 1), V(2, 0)}); };
// Four characters at height 2 give a box 4.8 wide and 2 high, so x = 6.8 lies 2 beside it.
const auto textBox = [](Builder& b) { return b.Text(u"L", u"ABCD", 0, 0, {.height = 2}); };

// Points off the drawn part go to an end of it. From (0, -5) the quarter arc is nearest at (5, 0),
// the square root of 50 away, although the full circle passes through that very point. From (0,
// -3) both ends of the elliptic quarter are 5 away, while the full ellipse would be 1 away. The
// half circle seen from (1, 1) is nearest at its two ends, at the square root of 2, and not at its
// lowest point, 2 away.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DistanceByKind,
    testing::Values(
        DistanceCase{"LineAbove", line, 5, 3, 3},
        DistanceCase{"LineBeyondItsStart", line, -3, 4, 5},
        DistanceCase{"LineExactlyOn", line, 5, 0, 0}, DistanceCase{"LineAtItsEnd", line, 10, 0, 0},
        DistanceCase{"PointToPoint", [](Builder& b) { return b.Point(u"L", 1, 1); }, 4, 5, 5},
        DistanceCase{"ArcOnTheCurve", quarterArc, 3, 4, 0},
        DistanceCase{"ArcOutsideWithinItsSweep", quarterArc, 10, 0, 5},
        DistanceCase{"ArcOffItsSweepGoesToTheNearerEnd", quarterArc, 0, -5, std::sqrt(50.0)},
        DistanceCase{"ArcAtItsCentre", quarterArc, 0, 0, 5},
        DistanceCase{"ArcAcrossZeroOnTheCurve", arcAcrossZero, 5, 0, 0},
        DistanceCase{"ArcAcrossZeroOppositeSide", arcAcrossZero, -5, 0,
                     std::hypot(5 + 5 * std::cos(10 * M_PI / 180), 5 * std::sin(10 * M_PI / 180))},
        DistanceCase{"CircleOutside", [](Builder& b) { return b.Circle(u"L", 0, 0, 2); }, 3, 4, 3},
        DistanceCase{"CircleCentre", [](Builder& b) { return b.Circle(u"L", 0, 0, 2); }, 0, 0, 2},
        DistanceCase{"EllipseCentreMeetsTheMinorVertex", ellipse, 0, 0, 2},
        DistanceCase{"EllipseBeyondTheMajorVertex", ellipse, 6, 0, 2},
        DistanceCase{"EllipseAboveTheMinorVertex", ellipse, 0, 3, 1},
        DistanceCase{"EllipseExactlyOn", ellipse, 4 * std::cos(1.0), 2 * std::sin(1.0), 0},
        DistanceCase{"EllipticArcOnlyItsOwnRange", ellipticQuarter, 0, -3, 5},
        DistanceCase{"BulgedPolylineOnItsArc", lowerSemicircle, 1, -1, 0},
        DistanceCase{"BulgedPolylineBelowItsArc", lowerSemicircle, 1, -2, 1},
        DistanceCase{"BulgedPolylineOnTheOtherSide", lowerSemicircle, 1, 1, std::sqrt(2.0)},
        DistanceCase{"SplineOnItsApex", [](Builder& b) { return b.Add(Bezier()); }, 2, 1.5, 0},
        DistanceCase{"SplineAboveItsApex", [](Builder& b) { return b.Add(Bezier()); }, 2, 2, 0.5},
        DistanceCase{"SplineAtItsEnd", [](Builder& b) { return b.Add(Bezier()); }, 5, 0, 1},
        DistanceCase{"SolidInside", [](Builder& b) { return b.Add(Square(2)); }, 1, 1, 0},
        DistanceCase{"SolidOutside", [](Builder& b) { return b.Add(Square(2)); }, 3, 1, 1},
        DistanceCase{"HatchClockwiseEdgeInside", [](Builder& b) { return b.Add(LowerHalfDisc()); },
                     0, -1, 0},
        DistanceCase{"HatchClockwiseEdgeOutside", [](Builder& b) { return b.Add(LowerHalfDisc()); },
                     0, 1, 1},
        DistanceCase{"HatchInItsHole", [](Builder& b) { return b.Add(SquareWithHole()); }, 5, 5, 1},
        DistanceCase{"HatchInItsBody", [](Builder& b) { return b.Add(SquareWithHole()); }, 2, 2, 0},
        DistanceCase{"TextBoxInside", textBox, 1, 1, 0},
        DistanceCase{"TextBoxBesideIt", textBox, 6.8, 1, 2},
        DistanceCase{"TextBoxOffItsCorner", textBox, -3, -4, 5}),
    [](const auto& info) { return info.param.name; });

TEST(Distance, GroupIsItsNearestMember) {
  Builder b;
  const auto group = b.Group({b.Line(u"L", 0, 0, 1, 0), b.Point(u"L", 5, 5)});
  // The two points have different nearest members, first the point and then the line, so neither
  // the first nor the last member alone can pass.
  EXPECT_NEAR(DistanceFrom(group, 5, 6), 1, 1e-12);
  EXPECT_NEAR(DistanceFrom(group, 0.5, -2), 2, 1e-12);
}

TEST(Distance, CompositeMeasuresItsPlacedPieces) {
  Builder b;
  b.Block("B", 0, 0, {Builder::LineEntity("0", 0, 0, 1, 0)});
  // The insert is measured without being converted. Its unit line, tripled and placed at x = 10,
  // covers 10 to 13.
  const auto insert = b.Insert(u"L", "B", 10, 0, {.scaleX = 3, .scaleY = 3});
  EXPECT_NEAR(DistanceFrom(insert, 13, 0), 0, 1e-12);
  EXPECT_NEAR(DistanceFrom(insert, 14, 0), 1, 1e-12);
}

TEST(Distance, LeavesTheAuxiliaryArgumentAlone) {
  Builder b;
  const auto line = b.Line(u"L", 0, 0, 1, 0);
  // All three are passed as variables. Only the third is checked for change; it starts at 0 and
  // must still be 0 afterwards.
  double x = 0, y = 1, aux = 0;
  EXPECT_DOUBLE_EQ(line->GetGeometry()->MinDistanceFromPoint(x, y, aux), 1);
  EXPECT_EQ(aux, 0);
}

TEST(Geometry, EndPointsOfALineInTheirOrder) {
  Builder b;
  // The second end lies to the left of and below the first, so any sorting of the ends would show.
  const auto line = b.Line(u"L", 7, 8, -1, 2);
  double x1, y1, x2, y2;
  line->GetGeometry()->GetEndPoints(x1, y1, x2, y2);
  EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}), (std::vector<double>{7, 8, -1, 2}));
}

TEST(Geometry, EndPointsOfAnythingButALineAreNotSupported) {
  Builder b;
  const auto arc = b.Arc(u"L", 0, 0, 1, 0, 90);
  // Left without values because the call has to raise before anything reads them.
  double x1, y1, x2, y2;
  EXPECT_EQ(ErrorOf([&] { arc->GetGeometry()->GetEndPoints(x1, y1, x2, y2); }), 438);
}

}  // namespace
