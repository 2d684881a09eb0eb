/*
 * Checks how BuildModel turns a dxf::Drawing into a model of host objects. The helpers at the top
 * put together small drawings in memory, without any DXF text; each test builds a model from one
 * and reads it back through the calls a host would use. The tests cover type codes, tables,
 * groups, shared blocks, mirrored coordinate systems and the placing and content of texts.
 * Positions matter throughout: groups name entities by their index in the drawing, and the
 * top-level objects follow the order of the entities.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/Import.h"
#include "support/ModelTestSupport.h"

namespace {

using namespace test_support;
using engine::BuildModel;
using Objects = std::vector<host::DrawingObjectPtr>;

// Wraps the data of one kind into an entity on the given layer and leaves the other common fields
// at their defaults; tests that need an extrusion set it on the result.
dxf::Entity On(std::string layer, dxf::EntityData data) {
  dxf::Entity e;
  e.common.layer = std::move(layer);
  e.data = std::move(data);
  return e;
}

dxf::Text TextOf(std::string text, dxf::Vec3 at) {
  dxf::Text t;
  t.text = std::move(text);
  t.insert = at;
  return t;
}

dxf::Insert InsertOf(std::string block, dxf::Vec3 at) {
  dxf::Insert insert;
  insert.block = std::move(block);
  insert.insert = at;
  return insert;
}

dxf::Block BlockOf(std::string name, std::vector<dxf::Entity> entities) {
  dxf::Block block;
  block.name = std::move(name);
  block.entities = std::move(entities);
  return block;
}

// Members are zero-based indexes into Drawing::entities, not handles, so a test can name one that
// does not exist.
dxf::Group GroupOf(std::string name, std::vector<std::size_t> members) {
  dxf::Group group;
  group.name = std::move(name);
  group.members = std::move(members);
  return group;
}

// One entity of every kind the DXF description has, in variant order.
std::vector<dxf::Entity> EveryKind() {
  dxf::Spline spline;
  spline.degree = 1;
  spline.controlPoints = {{0, 0, 0}, {1, 1, 0}};
  // A spline needs control points plus degree plus one knots: 2 + 1 + 1 = 4 here.
  spline.knots = {0, 0, 1, 1};
  dxf::Solid solid;
  // DXF orders the last two corners of a solid crosswise: the outline runs through corners 0, 1, 3
  // and 2.
  solid.corners[1] = {1, 0, 0};
  solid.corners[2] = {0, 1, 0};
  solid.corners[3] = {1, 1, 0};
  dxf::Hatch hatch;
  dxf::HatchPath path;
  path.polyline = {V(0, 0), V(1, 0), V(1, 1)};
  hatch.paths = {path};
  dxf::Polyline poly;
  poly.vertices = {V(0, 0), V(1, 1)};
  dxf::MText mtext;
  mtext.plainText = "M";
  dxf::Text text;
  text.text = "T";
  // The expected type codes in the test below are listed in this same order, so a new kind has to
  // go into both at the same place.
  return {On("A", dxf::Line{{0, 0, 0}, {1, 0, 0}}),
          On("A", dxf::Point{{1, 2, 0}}),
          On("A", text),
          On("A", mtext),
          On("A", dxf::Arc{{0, 0, 0}, 1, 0, 90}),
          On("A", dxf::Circle{{0, 0, 0}, 1}),
          On("A", dxf::Ellipse{{0, 0, 0}, {2, 0, 0}, 0.5, 0, 2 * M_PI}),
          On("A", poly),
          On("A", spline),
          On("A", solid),
          On("A", hatch),
          On("A", InsertOf("B", {0, 0, 0}))};
}

TEST(BuildModel, EveryKindBecomesAnObjectWithItsTypeCode) {
  dxf::Drawing d;
  d.entities = EveryKind();
  // The insert from EveryKind names this block, and its range and distance come from what the
  // block holds.
  d.blocks = {BlockOf("B", {On("0", dxf::Point{})})};
  // Stops the build when the variant grows, since a kind left out of EveryKind would otherwise go
  // untested without notice.
  static_assert(std::variant_size_v<dxf::EntityData> == 12, "a new kind needs a type code here");
  const auto model = BuildModel(d);
  std::vector<std::int32_t> types;
  for (const auto& o : model->Objects()) {
    types.push_back(o->Type());
    EXPECT_EQ(o->Layer(), u"A");
    // The values are not looked at here; the point is that no kind raises an error when measured.
    EXPECT_EQ(ErrorOf([&] { RangeOf(o); }), 0);
    EXPECT_EQ(ErrorOf([&] { DistanceFrom(o, 0, 0); }), 0);
  }
  // Text and MText share the text box code, and the insert answers with the convertible one, so
  // twelve kinds give eleven different codes.
  EXPECT_EQ(types,
            (std::vector<std::int32_t>{
                host::LineType, host::PointType, host::TextBoxType, host::TextBoxType,
                engine::ArcType, engine::CircleType, engine::EllipseType, engine::PolylineType,
                engine::SplineType, engine::SolidType, engine::HatchType, host::ConvertibleType}));
}

TEST(BuildModel, TheOwnTypeCodesAreDistinctFromTheHostsAndEachOther) {
  // Twelve codes: five of the host's, with the group's among them, and seven of the engine's own.
  std::vector<std::int32_t> codes{host::TextBoxType,     host::PointType,     host::GroupType,
                                  host::ConvertibleType, host::LineType,      engine::ArcType,
                                  engine::CircleType,    engine::EllipseType, engine::PolylineType,
                                  engine::SplineType,    engine::SolidType,   engine::HatchType};
  // Sorting brings equal codes side by side, which is the only place adjacent_find looks.
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
}

TEST(BuildModel, TakesOverTheTables) {
  dxf::Drawing d;
  d.insUnits = 4;
  d.version = "AC1018";
  d.layers.resize(2);
  d.layers[0].name = "0";
  d.layers[1].name = "CLASS";
  d.layers[1].color = 2;
  d.linetypes = {"DASHED"};
  d.customProperties = {{"K", "V"}};
  d.blocks = {BlockOf("B", {})};
  const auto model = BuildModel(d);
  EXPECT_EQ(model->Header().insUnits, 4);
  EXPECT_EQ(model->Header().version, "AC1018");
  ASSERT_NE(model->FindLayer("CLASS"), nullptr);
  EXPECT_EQ(model->FindLayer("CLASS")->color, 2);
  EXPECT_NE(model->FindBlock("b"), nullptr);  // block names ignore case, as in DXF
  EXPECT_EQ(model->Linetypes(), (std::vector<std::string>{"DASHED"}));
  EXPECT_EQ(model->CustomProperties(), d.customProperties);
}

TEST(BuildModel, GroupsHoldTheirMembersAndEachEntityIsReachedOnce) {
  dxf::Drawing d;
  for (int i = 0; i < 5; ++i) d.entities.push_back(On("L", dxf::Point{{double(i), 0, 0}}));
  // G1 takes entities 3 and 1 and stands at index 1, the earlier of the two. G2 finds 1 taken,
  // keeps 4 and stands there. EMPTY has no place to take and goes to the end, which gives point 0,
  // G1, point 2, G2, EMPTY.
  d.groups = {GroupOf("G1", {3, 1, 99}),  // 99 is no entity
              GroupOf("G2", {1, 4}),      // 1 is G1's already
              GroupOf("EMPTY", {})};
  const auto model = BuildModel(d);
  const auto& top = model->Objects();
  ASSERT_EQ(top.size(), 5u);
  EXPECT_EQ(top[0]->x(), 0);
  EXPECT_EQ(top[1]->Type(), host::GroupType);  // where its first member stood
  EXPECT_EQ(top[2]->x(), 2);
  EXPECT_EQ(top[3]->Type(), host::GroupType);
  EXPECT_EQ(top[4]->Type(), host::GroupType);
  std::int32_t i = 1;
  EXPECT_EQ(top[1]->Count(), 2);
  EXPECT_EQ(top[1]->Item(i)->x(), 3);  // the group's own order
  EXPECT_EQ(top[3]->Count(), 1);
  EXPECT_EQ(top[3]->Item(i)->x(), 4);
  EXPECT_EQ(top[4]->Count(), 0);
  EXPECT_EQ(model->AllObjects().size(), 8u);  // three groups, five points
}

// The drawing's objects are made when first needed; what is added before that still
// comes after them.
TEST(BuildModel, AnObjectAddedFirstStandsAfterTheDrawingsOwn) {
  dxf::Drawing d;
  d.entities = {On("L", dxf::Point{{1, 0, 0}}), On("L", dxf::Point{{2, 0, 0}})};
  // Holds the point at x = 2, so the drawing itself gives two top-level objects and the added
  // point has to be the third.
  d.groups = {GroupOf("G", {1})};
  const auto model = BuildModel(d);
  // Has to come before the first call to Objects, or the case in question would not arise.
  model->AddEntity(On("L", dxf::Point{{3, 0, 0}}));
  const auto& top = model->Objects();
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0]->x(), 1);
  EXPECT_EQ(top[1]->Type(), host::GroupType);
  EXPECT_EQ(top[2]->x(), 3);
}

// The model shares the blocks of the drawing it was read from until they change.
TEST(BuildModel, ChangingABlockLeavesTheDrawingsBlockAlone) {
  auto d = std::make_shared<dxf::Drawing>();
  d->blocks = {BlockOf("B", {})};
  const auto model = BuildModel(d);
  // Defines B again on the existing model, now with one entity; the drawing is still held by d, so
  // its own copy can be compared afterwards.
  engine::Builder(model).Block("B", 0, 0, {On("0", dxf::Point{})});
  ASSERT_NE(model->FindBlock("B"), nullptr);
  EXPECT_EQ(model->FindBlock("B")->entities.size(), 1u);
  EXPECT_TRUE(d->blocks[0].entities.empty());
}

TEST(BuildModel, ObjectCoordinateSystemsAreBroughtIntoTheWorld) {
  dxf::Drawing d;
  auto arc = On("L", dxf::Arc{{5, 0, 0}, 1, 0, 90});
  // With the normal pointing down, DXF's arbitrary axis rule turns x into -x and leaves y as it
  // is. The arc's centre goes from (5, 0) to (-5, 0), its start from (6, 0) to (-6, 0) and its end
  // from (5, 1) to (-5, 1).
  arc.common.extrusion = {0, 0, -1};
  dxf::Polyline bulged;
  // A bulge of 1 is a half circle, counterclockwise from (0, 0) to (2, 0), so it dips to (1, -1).
  // Mirrored, it spans x from -2 to 0 and y from -1 to 0.
  bulged.vertices = {V(0, 0, 1), V(2, 0)};
  auto poly = On("L", bulged);
  poly.common.extrusion = {0, 0, -1};
  auto text = On("L", TextOf("AB", {1, 0, 0}));
  text.common.extrusion = {0, 0, -1};
  d.entities = {arc, poly, text};
  const auto model = BuildModel(d);
  const auto& o = model->Objects();
  // Seen from above, the mirrored arc runs from (-6, 0) up to (-5, 1).
  ExpectRect(RangeOf(o[0]), {-6, 0, -5, 1});
  EXPECT_NEAR(DistanceFrom(o[0], -6, 0), 0, 1e-12);
  ExpectRect(RangeOf(o[1]), {-2, -1, 0, 0});
  // The text starts at x = -1 and runs to the left, so its width of 1.2 reaches -2.2.
  ExpectRect(RangeOf(o[2]), {-2.2, 0, -1, 1});
}

TEST(BuildModel, AMirroredInsertPlacesItsPiecesMirrored) {
  dxf::Drawing d;
  d.blocks = {BlockOf("B", {On("0", dxf::Line{{0, 0, 0}, {1, 0, 0}})})};
  // The insertion point is mirrored along with the piece: 3 becomes -3, and the far end of the
  // line at 3 + 1 = 4 becomes -4.
  auto insert = On("L", InsertOf("B", {3, 0, 0}));
  insert.common.extrusion = {0, 0, -1};
  d.entities = {insert};
  const auto model = BuildModel(d);
  // Convert gives a group of the block's pieces in world coordinates; its first item is the line.
  const auto group = model->Objects()[0]->Convert();
  std::int32_t i = 1;
  double x1, y1, x2, y2;
  group->Item(i)->GetGeometry()->GetEndPoints(x1, y1, x2, y2);
  EXPECT_EQ(std::vector<double>({x1, y1, x2, y2}), std::vector<double>({-3, 0, -4, 0}));
}

TEST(BuildModel, AttributeDefinitionsShowTheirTag) {
  dxf::Drawing d;
  // "default" is the definition's value, while its tag is set apart below; the flag makes Text
  // answer with the tag instead.
  dxf::Text definition = TextOf("default", {0, 0, 0});
  definition.tag = "PARTNO";
  definition.isAttributeDefinition = true;
  d.entities = {On("L", definition)};
  EXPECT_EQ(BuildModel(d)->Objects()[0]->Text(), u"PARTNO");
}

TEST(BuildModel, JustifiedTextIsPlacedByItsAlignmentPoint) {
  dxf::Drawing d;
  dxf::Text right = TextOf("X", {0, 0, 0});
  // Both texts carry an alignment point, but only this one has a horizontal justification, so it
  // answers {7, 8, 9}. The other keeps the default and answers with its insertion point {1, 2, 3}.
  right.align = dxf::Vec3{7, 8, 9};
  right.halign = 2;
  dxf::Text left = TextOf("X", {1, 2, 3});
  left.align = dxf::Vec3{7, 8, 9};
  dxf::MText box;
  box.insert = {4, 5, 6};
  box.plainText = "M";
  d.entities = {On("L", right), On("L", left), On("L", box)};
  const auto model = BuildModel(d);
  std::vector<std::vector<double>> origins;
  for (const auto& o : model->Objects()) {
    double x, y, z;
    o->GetOrigin(x, y, z);
    origins.push_back({x, y, z});
  }
  EXPECT_EQ(origins, (std::vector<std::vector<double>>{{7, 8, 9}, {1, 2, 3}, {4, 5, 6}}));
}

TEST(BuildModel, MTextGivesItsPlainText) {
  dxf::Drawing d;
  dxf::MText box;
  // The font code and the \P break must not show in the answer; Text gives plainText with its line
  // break as it stands.
  box.rawText = "{\\fArial;A}\\PB";
  box.plainText = "A\r\nB";
  d.entities = {On("L", box)};
  EXPECT_EQ(BuildModel(d)->Objects()[0]->Text(), u"A\r\nB");
}

}  // namespace
