/*
 * Turns block inserts into groups of pieces and checks what comes out. The first half sends one
 * entity through ConvertedPiece under various scales and rotations, then measures the piece by its
 * type, bounding range and distance to chosen points, so that a wrong curve shows even where its
 * box is right. The second half builds whole drawings to check nested inserts, grids, attributes
 * and layers, and what the conversion does to the drawing, its selection sets and the attribute
 * sets of the insert.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/model/SelectSet.h"
#include "support/ModelTestSupport.h"

namespace {

using namespace test_support;
using engine::Builder;

// Positions start at 1. Item takes its index by non-const reference, so it needs a variable and
// would not accept a literal.
std::vector<host::DrawingObjectPtr> MembersOf(const host::DrawingObjectPtr& group) {
  std::vector<host::DrawingObjectPtr> members;
  for (std::int32_t i = 1; i <= group->Count(); ++i) members.push_back(group->Item(i));
  return members;
}

// Works on lines only; GetEndPoints raises 438 for an arc, for instance.
std::vector<double> EndsOf(const host::DrawingObjectPtr& line) {
  double x1, y1, x2, y2;
  line->GetGeometry()->GetEndPoints(x1, y1, x2, y2);
  return {x1, y1, x2, y2};
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
  // Stops this helper before the loop can index past the shorter vector. It does not stop the
  // calling test, which carries on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << i;
}

// The one piece of a block holding one entity, inserted with these options.
host::DrawingObjectPtr ConvertedPiece(dxf::Entity entity, const Builder::InsertOptions& options,
                                      double x = 0, double y = 0, double baseX = 0,
                                      double baseY = 0) {
  // The Builder and the group handle go out of scope on return, while callers go on measuring the
  // piece they get.
  Builder b;
  b.Block("B", baseX, baseY, {std::move(entity)});
  const auto group = b.Insert(u"L", "B", x, y, options)->Convert();
  EXPECT_EQ(group->Type(), host::GroupType);
  EXPECT_EQ(group->Count(), 1);
  std::int32_t first = 1;
  return group->Item(first);
}

// `ends` is x1, y1, x2, y2 in the line's own direction, so a piece with swapped ends fails.
struct PlacementCase {
  std::string name;
  Builder::InsertOptions options;
  std::vector<double> ends;
};

class ConvertPlacement : public testing::TestWithParam<PlacementCase> {};

// A block whose base point is (1, 1) holding the line (1, 1)-(3, 1), inserted at (10, 10).
TEST_P(ConvertPlacement, PlacesPiecesByBasePointScaleRotationAndPosition) {
  // The steps apply in the order base point, scale, rotation, position. For ScaledAndTurned,
  // taking off (1, 1) leaves (0, 0)-(2, 0), doubling gives (0, 0)-(4, 0), the quarter turn (0,
  // 0)-(0, 4), and the insertion point (10, 10)-(10, 14).
  const auto piece =
      ConvertedPiece(Builder::LineEntity("0", 1, 1, 3, 1), GetParam().options, 10, 10, 1, 1);
  ASSERT_EQ(piece->Type(), host::LineType);
  ExpectNear(EndsOf(piece), GetParam().ends);
}

INSTANTIATE_TEST_SUITE_P(Inserts, ConvertPlacement,
                         testing::Values(PlacementCase{"Plain", {}, {10, 10, 12, 10}},
                                         PlacementCase{"ScaledAndTurned",
                                                       {.scaleX = 2, .scaleY = 2, .rotation = 90},
                                                       {10, 10, 10, 14}},
                                         PlacementCase{"Mirrored", {.scaleX = -1}, {10, 10, 8, 10}},
                                         PlacementCase{"HalfTurnUnequalScales",
                                                       {.scaleY = 2, .rotation = 180},
                                                       {10, 10, 8, 10}}),
                         [](const auto& info) { return info.param.name; });

// The radius goes from 1 to 2 about (5, 5), hence the box from 3 to 7 both ways.
TEST(Convert, CircleStaysACircleUnderAUniformScale) {
  const auto piece =
      ConvertedPiece(Builder::CircleEntity("0", 0, 0, 1), {.scaleX = 2, .scaleY = 2}, 5, 5);
  EXPECT_EQ(piece->Type(), engine::CircleType);
  ExpectRect(RangeOf(piece), {3, 3, 7, 7});
}

// Only x is doubled, so the half axes are 2 and 1 about (5, 5). The point (5, 6) is the top end of
// the short axis and must lie on the curve.
TEST(Convert, CircleUnderUnequalScalesBecomesAnEllipse) {
  const auto piece = ConvertedPiece(Builder::CircleEntity("0", 0, 0, 1), {.scaleX = 2}, 5, 5);
  EXPECT_EQ(piece->Type(), engine::EllipseType);
  ExpectRect(RangeOf(piece), {3, 4, 7, 6});
  EXPECT_NEAR(DistanceFrom(piece, 5, 6), 0, 1e-9);
}

// `range` reads left, bottom, right, top. The two points catch what a box alone may not: a piece
// that draws the complementary part of its curve.
struct ArcCase {
  std::string name;
  Builder::InsertOptions options;
  std::int32_t type;
  Rect range;
  double onX, onY;    // a point of the image
  double offX, offY;  // a point of the full curve that the image leaves out
};

class ConvertArc : public testing::TestWithParam<ArcCase> {};

// The quarter arc of radius 1 from 0 to 90 degrees.
TEST_P(ConvertArc, KeepsTheArcsOwnStretch) {
  const auto& c = GetParam();
  const auto piece = ConvertedPiece(Builder::ArcEntity("0", 0, 0, 1, 0, 90), c.options);
  EXPECT_EQ(piece->Type(), c.type);
  ExpectRect(RangeOf(piece), c.range);
  EXPECT_NEAR(DistanceFrom(piece, c.onX, c.onY), 0, 1e-9);
  // A full circle or ellipse would pass through this point and give 0.
  EXPECT_GT(DistanceFrom(piece, c.offX, c.offY), 0.5);
}

// A mirror reverses the sense of an arc. With scaleX -1 the start at 0 degrees lands on 180 while
// the end stays at 90; read counterclockwise in that order the arc would cover the other three
// quarters, including (1, 0), so the ends must trade places. UpsideDown has factors 3 and -3:
// equal in size, so the image is still a circular arc, of radius 3.
INSTANTIATE_TEST_SUITE_P(
    Inserts, ConvertArc,
    testing::Values(
        ArcCase{"Turned", {.rotation = 90}, engine::ArcType, {-1, 0, 0, 1}, -1, 0, 1, 0},
        ArcCase{"MirroredFlipsItsDirection",
                {.scaleX = -1},
                engine::ArcType,
                {-1, 0, 0, 1},
                -std::sqrt(0.5),
                std::sqrt(0.5),
                1,
                0},
        ArcCase{"UnequalScales", {.scaleX = 2}, engine::EllipseType, {0, 0, 2, 1}, 2, 0, 0, -1},
        ArcCase{"MirroredUnequalScales",
                {.scaleX = -2},
                engine::EllipseType,
                {-2, 0, 0, 1},
                -2 * std::sqrt(0.5),
                std::sqrt(0.5),
                2,
                0},
        ArcCase{
            "UpsideDown", {.scaleX = 3, .scaleY = -3}, engine::ArcType, {0, -3, 3, 0}, 3, 0, 0, 3}),
    [](const auto& info) { return info.param.name; });

TEST(Convert, BulgedPolylineUnderUnequalScalesKeepsItsCurve) {
  dxf::Polyline p;
  // A bulge of 1 makes a half circle, here running below the chord through (1, -1). Doubling x
  // moves that lowest point to (2, -1).
  p.vertices = {V(0, 0, 1), V(2, 0)};
  dxf::Entity e;
  e.data = p;
  const auto piece = ConvertedPiece(e, {.scaleX = 2});
  EXPECT_EQ(piece->Type(), engine::SplineType);
  ExpectRect(RangeOf(piece), {0, -1, 4, 0});
  EXPECT_NEAR(DistanceFrom(piece, 2, -1), 0, 1e-9);
  EXPECT_NEAR(DistanceFrom(piece, 2, 1), 2, 1e-9);  // the upper half is not drawn
}

dxf::Entity HatchOf(dxf::HatchPath path) {
  dxf::Hatch h;
  h.paths = {std::move(path)};
  dxf::Entity e;
  e.data = h;
  return e;
}

// A disc of radius 1 about (1, 0), drawn three ways.
dxf::HatchPath DiscByArcEdge(bool counterClockwise) {
  // Sweeping 0 to 360 covers the full circle in either direction, so the flag changes how the edge
  // is written but not the area it encloses.
  dxf::HatchEdge arc;
  arc.kind = dxf::HatchEdge::Kind::Arc;
  arc.center = {1, 0, 0};
  arc.radius = 1;
  arc.startAngle = 0;
  arc.endAngle = 360;
  arc.counterClockwise = counterClockwise;
  dxf::HatchPath path;
  path.edges = {arc};
  return path;
}
dxf::HatchPath DiscByBulges() {
  dxf::HatchPath path;
  // Each bulge belongs to the segment that starts at its vertex. The first makes the lower half,
  // and the second the upper half on the way back to the first vertex.
  path.polyline = {V(0, 0, 1), V(2, 0, 1)};
  return path;
}

struct HatchCase {
  std::string name;
  dxf::HatchPath path;
  Builder::InsertOptions options;
};

class ConvertHatch : public testing::TestWithParam<HatchCase> {};

TEST_P(ConvertHatch, KeepsItsFilledAreaUnderAnyPlacement) {
  const auto piece = ConvertedPiece(HatchOf(GetParam().path), GetParam().options);
  EXPECT_EQ(piece->Type(), engine::HatchType);
  const double sx = GetParam().options.scaleX, sy = GetParam().options.scaleY;
  // The expected box is worked out from the options, so a new row needs no numbers of its own,
  // provided it sets no rotation. The centre (1, 0) goes to (sx, 0) and the radii become |sx| and
  // |sy|: factors -3 and 3 give a box from (-6, -3) to (0, 3).
  const double cx = sx, rx = std::fabs(sx), ry = std::fabs(sy);
  ExpectRect(RangeOf(piece), {cx - rx, -ry, cx + rx, ry});
  // A hatch is a filled area, so a point inside it is at distance 0 and not at its distance to the
  // boundary.
  EXPECT_NEAR(DistanceFrom(piece, cx, 0.5 * ry), 0, 1e-9);  // inside
  EXPECT_NEAR(DistanceFrom(piece, cx + rx + 1, 0), 1, 1e-9);
  EXPECT_NEAR(DistanceFrom(piece, cx, ry + 2), 2, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Hatches, ConvertHatch,
    testing::Values(
        HatchCase{"ArcEdgeUnequalScales", DiscByArcEdge(true), {.scaleX = 2}},
        HatchCase{"ClockwiseArcEdgeMirrored", DiscByArcEdge(false), {.scaleX = -3, .scaleY = 3}},
        HatchCase{"ClockwiseArcEdgeUnequal", DiscByArcEdge(false), {.scaleY = 0.5}},
        HatchCase{"BulgesUnequalScales", DiscByBulges(), {.scaleX = 2, .scaleY = 3}},
        HatchCase{"BulgesMirrored", DiscByBulges(), {.scaleX = -1}}),
    [](const auto& info) { return info.param.name; });

TEST(Convert, ClosedPolylineOfLinesAndArcsBecomesOneSplineUnderUnequalScales) {
  dxf::Polyline p;
  // The bulge on (2, 0) bends the segment up to (2, 2) into a half circle about (2, 1). Its
  // outermost point (3, 1) ends at (6, 1) once x is doubled.
  p.vertices = {V(0, 0), V(2, 0, 1), V(2, 2), V(0, 2)};  // the right side bulges out to x = 3
  p.closed = true;
  dxf::Entity e;
  e.data = p;
  const auto piece = ConvertedPiece(e, {.scaleX = 2});
  EXPECT_EQ(piece->Type(), engine::SplineType);
  ExpectRect(RangeOf(piece), {0, 0, 6, 2});
  EXPECT_NEAR(DistanceFrom(piece, 6, 1), 0, 1e-9);
  EXPECT_NEAR(DistanceFrom(piece, 1, -1), 1, 1e-9);
  // Without the segment from the last vertex back to the first, the nearest points would be the
  // corners, at the square root of 2.
  EXPECT_NEAR(DistanceFrom(piece, -1, 1), 1, 1e-9);  // the closing side is there
}

// At height 1 the text "AB" has a box 1.2 wide. Mirrored about x = 10 it reaches from 8.8 to 10,
// but the string itself is not reversed.
TEST(Convert, MirroredTextCoversTheMirroredBoxAndStaysReadable) {
  const auto piece = ConvertedPiece(Builder::TextEntity("0", "AB", 0, 0), {.scaleX = -1}, 10, 0);
  EXPECT_EQ(piece->Type(), host::TextBoxType);
  EXPECT_EQ(piece->Text(), u"AB");
  ExpectRect(RangeOf(piece), {8.8, 0, 10, 1});
}

// The 1.2 by 1 box becomes 2.4 by 3. Turned by 90 degrees instead, its width runs up the y axis
// and its height towards negative x.
TEST(Convert, TextUnderUnequalScalesStretchesItsBox) {
  const auto piece =
      ConvertedPiece(Builder::TextEntity("0", "AB", 0, 0), {.scaleX = 2, .scaleY = 3});
  ExpectRect(RangeOf(piece), {0, 0, 2.4, 3});
  const auto turned = ConvertedPiece(Builder::TextEntity("0", "AB", 0, 0), {.rotation = 90});
  ExpectRect(RangeOf(turned), {-1, 0, 0, 1.2});
}

TEST(Convert, NestedInsertStaysACompositeWithTheComposedPlacement) {
  Builder b;
  b.Block("INNER", 0, 0, {Builder::LineEntity("0", 0, 0, 1, 0)});
  b.Block("OUTER", 0, 0,
          {Builder::InsertEntity("0", "INNER", 5, 0, {.rotation = 90}),
           Builder::PointEntity("0", 0, 0)});
  // The inner line turns to (0, 0)-(0, 1), moves to (5, 0)-(5, 1) in OUTER, doubles to (10,
  // 0)-(10, 2) and ends at (110, 0)-(110, 2).
  const auto group = b.Insert(u"L", "OUTER", 100, 0, {.scaleX = 2, .scaleY = 2})->Convert();
  const auto members = MembersOf(group);
  ASSERT_EQ(members.size(), 2u);
  // Convert opens one level only; the nested insert needs its own call further down.
  EXPECT_EQ(members[0]->Type(), host::ConvertibleType);
  EXPECT_EQ(members[1]->Type(), host::PointType);
  EXPECT_EQ(members[1]->x(), 100);
  ExpectRect(RangeOf(members[0]), {110, 0, 110, 2});
  // The nested composite already carries the placement of both levels, so its piece comes out in
  // drawing coordinates.
  const auto inner = MembersOf(members[0]->Convert());
  ASSERT_EQ(inner.size(), 1u);
  ExpectNear(EndsOf(inner[0]), {110, 0, 110, 2});
}

TEST(Convert, NestedTurnedInsertUnderUnequalScalesIsSheared) {
  Builder b;
  b.Block("INNER", 0, 0, {Builder::LineEntity("0", 0, 0, 1, 0)});
  b.Block("OUTER", 0, 0, {Builder::InsertEntity("0", "INNER", 5, 0, {.rotation = 45})});
  const auto nested = MembersOf(b.Insert(u"L", "OUTER", 100, 0, {.scaleX = 2})->Convert());
  ASSERT_EQ(nested.size(), 1u);
  // The turned unit line ends at (h, h) from its start. The outer insert then doubles x alone,
  // which gives (2h, h). After such a stretch the axes of the inner block are no longer at right
  // angles, so no single rotation with two scales describes it.
  const double h = std::sqrt(0.5);
  ExpectRect(RangeOf(nested[0]), {110, 0, 110 + 2 * h, h});
  ExpectNear(EndsOf(MembersOf(nested[0]->Convert())[0]), {110, 0, 110 + 2 * h, h});
}

// `points` is in the order of the members: along the columns first, then row by row.
struct GridCase {
  std::string name;
  double rotation;
  std::vector<std::pair<double, double>> points;
};

class ConvertGrid : public testing::TestWithParam<GridCase> {};

TEST_P(ConvertGrid, ReplicatesColumnsAndRowsInTheTurnedFrame) {
  Builder b;
  b.Block("P", 0, 0, {Builder::PointEntity("0", 0, 0)});
  // The steps between cells turn with the insert. At 90 degrees the column step (10, 0) becomes
  // (0, 10) and the row step (0, 5) becomes (-5, 0).
  const auto group = b.Insert(u"L", "P", 0, 0,
                              {.scaleX = 3,
                               .scaleY = 3,
                               .rotation = GetParam().rotation,
                               .columns = 2,
                               .rows = 3,
                               .columnSpacing = 10,
                               .rowSpacing = 5})
                         ->Convert();
  std::vector<std::pair<double, double>> points;
  for (const auto& m : MembersOf(group)) {
    // Rounding to nine decimals removes the noise of the rotation, because the vectors are
    // compared exactly. Adding 0.0 turns a negative zero into a plain one, which matters only for
    // how a failure prints.
    points.emplace_back(std::round(m->x() * 1e9) / 1e9 + 0.0, std::round(m->y() * 1e9) / 1e9 + 0.0);
  }
  EXPECT_EQ(points, GetParam().points);
}

// Spacing is not scaled: the cells stand 10 and 5 apart whatever the scale.
INSTANTIATE_TEST_SUITE_P(
    Minserts, ConvertGrid,
    testing::Values(GridCase{"Straight", 0, {{0, 0}, {10, 0}, {0, 5}, {10, 5}, {0, 10}, {10, 10}}},
                    GridCase{
                        "Turned90", 90, {{0, 0}, {0, 10}, {-5, 0}, {-5, 10}, {-10, 0}, {-10, 10}}}),
    [](const auto& info) { return info.param.name; });

TEST(Convert, VisibleAttributesBecomeTextBoxesAfterThePieces) {
  Builder b;
  dxf::Entity definition = Builder::TextEntity("0", "", 0, 0);
  // This flag marks the text as the template of an attribute. It belongs to the block but must not
  // become a piece.
  dxf::Get<dxf::Text>(definition.data).isAttributeDefinition = true;
  dxf::Get<dxf::Text>(definition.data).tag = "TAG";
  b.Block("B", 0, 0, {Builder::LineEntity("0", 0, 0, 1, 0), definition});
  auto hidden = Builder::AttributeEntity("SECRET", "hidden", 0, 0);
  hidden.invisible = true;
  const auto group = b.Insert(u"SYM", "B", 0, 0,
                              {.attributes = {Builder::AttributeEntity("TAG", "V1", 3, 4), hidden}})
                         ->Convert();
  const auto members = MembersOf(group);
  // The line and the visible attribute; the definition and the hidden attribute add no member.
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0]->Type(), host::LineType);
  EXPECT_EQ(members[1]->Type(), host::TextBoxType);
  EXPECT_EQ(members[1]->Text(), u"V1");
  // The attribute was given no layer of its own, so it shows the layer of the insert.
  EXPECT_EQ(members[1]->Layer(), u"SYM");
  double x, y, z;
  members[1]->GetOrigin(x, y, z);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(3.0, 4.0));
}

TEST(Convert, AnAttributeKeepsItsOwnLayerWhenTheFileGivesOne) {
  Builder b;
  // An empty block is enough, since the one expected member comes from the attribute.
  b.Block("B", 0, 0, {});
  auto entity = Builder::InsertEntity("SYM", "B", 0, 0,
                                      {.attributes = {Builder::AttributeEntity("T", "V", 0, 0)}});
  dxf::EntityCommon common;
  common.layer = "PART-NAMES";
  dxf::Get<dxf::Insert>(entity.data).attributeCommon = {common};
  const auto members = MembersOf(b.Add(entity)->Convert());
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0]->Layer(), u"PART-NAMES");
}

TEST(Convert, PiecesOnLayerZeroTakeTheInsertsLayer) {
  Builder b;
  b.Block("B", 0, 0, {Builder::LineEntity("0", 0, 0, 1, 0), Builder::PointEntity("OWN", 0, 0)});
  const auto group = b.Insert(u"CLASS", "B", 0, 0)->Convert();
  const auto members = MembersOf(group);
  EXPECT_EQ(members[0]->Layer(), u"CLASS");
  EXPECT_EQ(members[1]->Layer(), u"OWN");
  // Group members that do not share a layer make the group report "0".
  EXPECT_EQ(group->Layer(), u"0");  // the pieces differ
}

TEST(Convert, TheGroupTakesTheCompositesPlaceInTheDrawingAndItLeavesEverySet) {
  Builder b;
  b.Block("B", 0, 0, {Builder::PointEntity("0", 0, 0)});
  const auto before = b.Line(u"L", 0, 0, 1, 0);
  const auto insert = b.Insert(u"L", "B", 0, 0);
  const auto after = b.Line(u"L", 0, 0, 2, 0);
  const auto& model = b.model();
  model->SelectAll();
  // A second set next to the selection shows that the insert is taken out of sets other than the
  // current one too.
  const auto other = model->NewSelectSet();
  other->Add(insert);

  const auto group = insert->Convert();

  // Order counts here: the group stands between the two lines, where the insert was, and not at
  // the end.
  EXPECT_EQ(model->Objects(), (std::vector<host::DrawingObjectPtr>{before, group, after}));
  // The insert leaves the selection, but the group does not step in for it.
  EXPECT_EQ(model->Selection()->Items(), (std::vector<host::DrawingObjectPtr>{before, after}));
  EXPECT_EQ(other->Count(), 0);
  EXPECT_FALSE(model->Contains(insert));
  // Contains also finds objects that sit inside a group.
  EXPECT_TRUE(model->Contains(MembersOf(group)[0]));
  // The old handle still works as a pointer, but it no longer belongs to the drawing and cannot be
  // converted twice.
  EXPECT_EQ(ErrorOf([&] { insert->Convert(); }), 5);
}

TEST(Convert, MissingBlockRaisesAndChangesNothing) {
  Builder b;
  const auto insert = b.Insert(u"L", "NOWHERE", 0, 0);
  b.model()->SelectAll();
  // The block has to be looked up before anything is removed; otherwise the failed call would cost
  // the drawing its insert and the selection its entry, which the next two checks rule out.
  EXPECT_EQ(ErrorOf([&] { insert->Convert(); }), 5);
  EXPECT_EQ(b.model()->Objects(), (std::vector<host::DrawingObjectPtr>{insert}));
  EXPECT_EQ(b.model()->Selection()->Count(), 1);
}

TEST(Convert, TheCompositesAttributeSetsMoveToTheGroup) {
  Builder b;
  b.Block("B", 0, 0, {Builder::PointEntity("0", 0, 0)});
  const auto insert = b.Insert(u"L", "B", 0, 0);
  // Data attached to the insert has to survive, although the object it was attached to leaves the
  // drawing.
  insert->AttributeSets()->Add(u"S")->Add(u"N", 8)->Value(host::Variant::Str(u"kept"));
  const auto group = insert->Convert();
  ASSERT_TRUE(host::IsTrue(group->IsAttributeSetPresent(u"S")));
  EXPECT_EQ(group->AttributeSets(u"S")->Item(u"N")->Value(), host::Variant::Str(u"kept"));
}

TEST(Convert, OnlyCompositesConvert) {
  Builder b;
  EXPECT_EQ(ErrorOf([&] { b.Line(u"L", 0, 0, 1, 0)->Convert(); }), 438);
  // A group is refused like a line, even though Convert itself returns one.
  EXPECT_EQ(ErrorOf([&] { b.Group({})->Convert(); }), 438);
}

}  // namespace
