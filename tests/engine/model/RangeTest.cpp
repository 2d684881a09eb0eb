/*
 * Checks the range that a drawing object reports against boxes worked out by hand. Each RangeCase
 * builds one object through the Builder, and a single parameterised test compares its range with
 * the expected left, bottom, right and top. The separate tests below cover groups and block
 * inserts, whose range is the union of their parts, and the cases where asking for a range must
 * raise error 5.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "support/ModelTestSupport.h"

namespace {

using namespace test_support;
using engine::Builder;

// The object is made by a function, not stored, because it needs the Builder that the running test
// creates.
struct RangeCase {
  std::string name;
  std::function<host::DrawingObjectPtr(Builder&)> make;
  Rect expected;
};

// An arc of radius 2 from 350 to 10 degrees starts and ends at x = 2 * c10, about 1.97, and
// reaches 2 * s10, about 0.35, above and below the axis.
const double s10 = std::sin(10 * M_PI / 180), c10 = std::cos(10 * M_PI / 180);
// Sine and cosine of 45 degrees, about 0.707; it serves both as an arc end and as a spline weight.
const double r2 = std::sqrt(2.0) / 2;

// Four control points of degree 3 need 4 + 3 + 1 = 8 knots. Halfway along, the curve is at y = 3/4
// * 2 = 1.5, its highest point, while the control points go up to 2; a box of 2 would be the
// hull's.
dxf::Entity BezierSpline() {
  dxf::Spline s;
  s.degree = 3;
  s.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  s.controlPoints = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};
  dxf::Entity e;
  e.data = s;
  return e;
}

// The weight cos 45° on the middle control point is what makes this curve an exact circular arc;
// with equal weights it would be a parabola.
dxf::Entity QuarterCircleSpline() {
  dxf::Spline s;
  s.degree = 2;
  s.knots = {0, 0, 0, 1, 1, 1};
  s.controlPoints = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  s.weights = {1, r2, 1};
  dxf::Entity e;
  e.data = s;
  return e;
}

// The corners run in rows, the third above the first and the fourth above the second, as DXF
// orders a solid, not round the outline.
dxf::Entity SquareSolid() {
  dxf::Solid s;
  s.corners[0] = {0, 0, 0};
  s.corners[1] = {2, 0, 0};
  s.corners[2] = {0, 3, 0};
  s.corners[3] = {2, 3, 0};
  dxf::Entity e;
  e.data = s;
  return e;
}

// The full turn starts and ends at (7, 5), so its end points alone would give a box without size;
// the extremes between them make it 3 to 7 both ways.
dxf::Entity DiscHatch() {
  dxf::HatchEdge arc;
  arc.kind = dxf::HatchEdge::Kind::Arc;
  arc.center = {5, 5, 0};
  arc.radius = 2;
  arc.startAngle = 0;
  arc.endAngle = 360;
  dxf::HatchPath path;
  path.edges = {arc};
  dxf::Hatch h;
  h.paths = {path};
  dxf::Entity e;
  e.data = h;
  return e;
}

class RangeByKind : public testing::TestWithParam<RangeCase> {};

// The tolerance is needed because many expected values go through sines and square roots and need
// not match to the last bit.
TEST_P(RangeByKind, IsTheTightBoxOfTheGeometry) {
  Builder b;
  const auto object = GetParam().make(b);
  ExpectRect(RangeOf(object), GetParam().expected, 1e-9);
}

// Text boxes are estimated at 0.6 of the height per character: "ABCD" at height 2 is 4.8
// wide.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RangeByKind,
    testing::Values(
        RangeCase{"Line", [](Builder& b) { return b.Line(u"L", 1, 2, 4, -1); }, {1, -1, 4, 2}},
        RangeCase{"Point", [](Builder& b) { return b.Point(u"L", 3, 4); }, {3, 4, 3, 4}},
        RangeCase{"ArcAcrossZeroDegrees",
                  [](Builder& b) { return b.Arc(u"L", 0, 0, 2, 350, 10); },
                  {2 * c10, -2 * s10, 2, 2 * s10}},
        RangeCase{"ArcOverTheTop",
                  [](Builder& b) { return b.Arc(u"L", 0, 0, 1, 45, 135); },
                  {-r2, r2, r2, 1}},
        RangeCase{"ArcThreeQuarters",
                  [](Builder& b) { return b.Arc(u"L", 0, 0, 1, 90, 0); },
                  {-1, -1, 1, 1}},
        RangeCase{"Circle", [](Builder& b) { return b.Circle(u"L", 1, 1, 2); }, {-1, -1, 3, 3}},
        RangeCase{"EllipseAxisAligned",
                  [](Builder& b) { return b.Ellipse(u"L", 0, 0, 2, 0, 0.5); },
                  {-2, -1, 2, 1}},
        RangeCase{
            "EllipseTurned45",
            [](Builder& b) { return b.Ellipse(u"L", 0, 0, std::sqrt(2.0), std::sqrt(2.0), 0.5); },
            {-std::sqrt(2.5), -std::sqrt(2.5), std::sqrt(2.5), std::sqrt(2.5)}},
        RangeCase{"EllipticQuarterArc",
                  [](Builder& b) { return b.Ellipse(u"L", 0, 0, 2, 0, 0.5, 0, M_PI / 2); },
                  {0, 0, 2, 1}},
        RangeCase{
            "EllipticArcPastThePeriod",
            [](Builder& b) { return b.Ellipse(u"L", 0, 0, 2, 0, 0.5, 1.5 * M_PI, 0.5 * M_PI); },
            {0, -1, 2, 1}},
        RangeCase{"PolylineBulgeCounterClockwiseGoesBelow",
                  [](Builder& b) {
                    // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half
                    // circle; counterclockwise from (0, 0) to (2, 0) it dips to y = -1.
                    return b.Polyline(u"L", {V(0, 0, 1), V(2, 0)});
                  },
                  {0, -1, 2, 0}},
        RangeCase{"PolylineBulgeClockwiseGoesAbove",
                  [](Builder& b) {
                    // The negative sign turns the same half circle clockwise, so it rises to y =
                    // 1.
                    return b.Polyline(u"L", {V(0, 0, -1), V(2, 0)});
                  },
                  {0, 0, 2, 1}},
        RangeCase{"ClosedPolylineClosingBulge",
                  [](Builder& b) {
                    // The last vertex's bulge belongs to the closing segment. Its chord is 2√2
                    // long, so the half circle has its centre at (1, 1) and radius √2.
                    return b.Polyline(u"L", {V(0, 0), V(2, 0), V(2, 2, 1)}, true);
                  },
                  // the closing segment (2,2)->(0,0) bulges out to the upper left
                  {1 - std::sqrt(2.0), 0, 2, 1 + std::sqrt(2.0)}},
        RangeCase{"BezierSplineByItsCurveNotItsHull",
                  [](Builder& b) { return b.Add(BezierSpline()); },
                  {0, 0, 4, 1.5}},
        RangeCase{"RationalQuarterCircle",
                  [](Builder& b) { return b.Add(QuarterCircleSpline()); },
                  {0, 0, 1, 1}},
        RangeCase{"Solid", [](Builder& b) { return b.Add(SquareSolid()); }, {0, 0, 2, 3}},
        RangeCase{"HatchDisc", [](Builder& b) { return b.Add(DiscHatch()); }, {3, 3, 7, 7}},
        RangeCase{"TextLeftBaseline",
                  [](Builder& b) { return b.Text(u"L", u"ABCD", 10, 20, {.height = 2}); },
                  {10, 20, 14.8, 22}},
        RangeCase{
            "TextTurned90",
            [](Builder& b) { return b.Text(u"L", u"ABCD", 10, 20, {.height = 2, .rotation = 90}); },
            {8, 20, 10, 24.8}},
        RangeCase{
            "TextCentred",
            [](Builder& b) { return b.Text(u"L", u"ABCD", 10, 20, {.height = 2, .halign = 1}); },
            {7.6, 20, 12.4, 22}},
        RangeCase{"TextTopRight",
                  [](Builder& b) {
                    // Right and top alignment hang the box to the left of and below the point: 10
                    // - 4.8 = 5.2 and 20 - 2 = 18.
                    return b.Text(u"L", u"ABCD", 10, 20, {.height = 2, .halign = 2, .valign = 3});
                  },
                  {5.2, 18, 10, 20}},
        RangeCase{
            "TextMiddle",
            [](Builder& b) { return b.Text(u"L", u"ABCD", 10, 20, {.height = 2, .halign = 4}); },
            {7.6, 19, 12.4, 21}},
        RangeCase{
            "TextWidthFactor",
            [](Builder& b) { return b.Text(u"L", u"AB", 0, 0, {.height = 1, .widthFactor = 2}); },
            {0, 0, 2.4, 1}},
        RangeCase{"TextAlignedScalesItsHeight",
                  [](Builder& b) {
                    // The 4.8 wide text is stretched to the 8 between its two points, and its
                    // height grows by the same factor, 8 / 4.8, to about 3.33.
                    return b.Text(u"L", u"ABCD", 0, 0,
                                  {.height = 2, .halign = 3, .align = dxf::Vec3{8, 0, 0}});
                  },
                  {0, 0, 8, 2 * 8 / 4.8}},
        RangeCase{"TextFitKeepsItsHeight",
                  [](Builder& b) {
                    // Here only the width is stretched to 8.
                    return b.Text(u"L", u"ABCD", 0, 0,
                                  {.height = 2, .halign = 5, .align = dxf::Vec3{8, 0, 0}});
                  },
                  {0, 0, 8, 2}},
        RangeCase{"TextCountsCharactersNotBytes",
                  [](Builder& b) { return b.Text(u"L", u"\u00c4\u00d6", 0, 0); },
                  {0, 0, 1.2, 1}},
        RangeCase{"MTextTopLeftTwoLines",
                  [](Builder& b) { return b.MText(u"L", u"AB\r\nCDEF", 0, 10); },
                  {0, 10 - (1 + 5.0 / 3), 2.4, 10}},
        RangeCase{"MTextMiddleCentre",
                  [](Builder& b) { return b.MText(u"L", u"AB\r\nCDEF", 0, 10, {.attachment = 5}); },
                  {-1.2, 10 - (1 + 5.0 / 3) / 2, 1.2, 10 + (1 + 5.0 / 3) / 2}},
        RangeCase{"MTextWrapsInItsReferenceWidth",
                  [](Builder& b) {
                    // At 0.6 a character, three fit in the width of 2, so eight characters take
                    // three lines. Two line steps of 5/3 plus one height give about 4.33, and the
                    // box is as wide as the reference width, not the 1.8 of its longest line.
                    return b.MText(u"L", u"ABCDEFGH", 0, 0, {.referenceWidth = 2, .attachment = 7});
                  },
                  {0, 0, 2, 1 + 2 * 5.0 / 3}},
        RangeCase{"MTextTurned",
                  [](Builder& b) {
                    // Unturned, the box is 5 * 0.6 * 2 = 6 wide and 2 high; the quarter turn about
                    // the insertion point lays the height along negative x.
                    return b.MText(u"L", u"ABCDE", 0, 0,
                                   {.height = 2, .attachment = 7, .rotation = 90});
                  },
                  {-2, 0, 0, 6}}),
    [](const auto& info) { return info.param.name; });

TEST(RangeOfContainers, GroupIsTheUnionOfItsMembers) {
  Builder b;
  const auto line = b.Line(u"L", 0, 0, 1, 1);
  const auto circle = b.Circle(u"M", 5, 5, 1);
  const auto group = b.Group({line, circle});
  ExpectRect(RangeOf(group), {0, 0, 6, 6});
}

// Scaling comes first, then the turn, then the move: the line's end (2, 0) goes to (4, 0), (0, 4)
// and (10, 14). The circle, now of radius 2, gives the other three edges.
TEST(RangeOfContainers, CompositeIsTheUnionOfItsPlacedPieces) {
  Builder b;
  b.Block("B", 0, 0, {Builder::LineEntity("0", 0, 0, 2, 0), Builder::CircleEntity("0", 0, 0, 1)});
  const auto insert = b.Insert(u"L", "B", 10, 10, {.scaleX = 2, .scaleY = 2, .rotation = 90});
  ExpectRect(RangeOf(insert), {8, 8, 12, 14});
}

TEST(RangeOfContainers, EmptyGroupRaisesInsteadOfInventingABox) {
  Builder b;
  const auto group = b.Group({});
  EXPECT_EQ(ErrorOf([&] { RangeOf(group); }), 5);
}

// Making the insert succeeds; the error comes only when its range is asked for.
TEST(RangeOfContainers, CompositeOfAMissingBlockRaises) {
  Builder b;
  const auto insert = b.Insert(u"L", "NOWHERE", 0, 0);
  EXPECT_EQ(ErrorOf([&] { RangeOf(insert); }), 5);
}

// The block also holds a line, so the error can't come from there being nothing to measure.
TEST(RangeOfContainers, BlockThatContainsItselfRaisesInsteadOfRecursingForever) {
  Builder b;
  b.Block("SELF", 0, 0,
          {Builder::LineEntity("0", 0, 0, 1, 0), Builder::InsertEntity("0", "SELF", 1, 0)});
  const auto insert = b.Insert(u"L", "SELF", 0, 0);
  EXPECT_EQ(ErrorOf([&] { RangeOf(insert); }), 5);
}

// No block here contains itself and the nesting is shallow, so the error must come from the amount
// of work: each level multiplies the points by 100.
TEST(RangeOfContainers, BlocksThatMultiplyEachOtherStopWithAnError) {
  Builder b;
  std::vector<dxf::Entity> points(100, Builder::PointEntity("0", 0, 0));
  b.Block("L0", 0, 0, points);
  b.Block("L1", 0, 0, std::vector<dxf::Entity>(100, Builder::InsertEntity("0", "L0", 0, 0)));
  b.Block("L2", 0, 0, std::vector<dxf::Entity>(100, Builder::InsertEntity("0", "L1", 0, 0)));
  const auto insert = b.Insert(u"L", "L2", 0, 0);  // a million points
  EXPECT_EQ(ErrorOf([&] { RangeOf(insert); }), 5);
  // 10,000 points, which is within the budget.
  const auto small = b.Insert(u"L", "L1", 0, 0);
  EXPECT_EQ(ErrorOf([&] { RangeOf(small); }), 0);  // the budget starts afresh
}

}  // namespace
