/*
 * Writes chosen drawing objects out as a drawing of their own and checks the result entity by
 * entity. ExportSymbol takes the source model, the objects and a datum point, which becomes the
 * origin of the new drawing. The tests follow what travels along: attribute sets as extended data,
 * groups, the blocks an insert needs, and the layers in use. Two tests read data in the other
 * direction with BuildModel to show that attribute sets survive the round trip, and the last ones
 * check that objects of another implementation are refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/model/Export.h"
#include "engine/model/Import.h"
#include "support/ModelTestSupport.h"

namespace {

using namespace test_support;
using engine::Builder;
using engine::ExportSymbol;
using host::Variant;

// Returns a reference into the entity, so the drawing it came from has to outlive the result.
template <typename T>
const T& As(const dxf::Entity& e) {
  return dxf::Get<T>(e.data);
}

std::vector<std::string> LayerNames(const dxf::Drawing& d) {
  std::vector<std::string> names;
  for (const auto& l : d.layers) names.push_back(l.name);
  return names;
}

// The three builders write the expected extended data by hand: 1000 for text, 1071 for longs, 1070
// for booleans and 1040 for doubles.
dxf::XDataValue Str(int code, std::string s) {
  dxf::XDataValue v;
  v.code = code;
  v.value = std::move(s);
  return v;
}
dxf::XDataValue Int(int code, std::int64_t i) {
  dxf::XDataValue v;
  v.code = code;
  v.value = i;
  return v;
}
dxf::XDataValue Real(double d) {
  dxf::XDataValue v;
  v.code = 1040;
  v.value = d;
  return v;
}

TEST(ExportSymbol, MovesEveryKindByTheDatum) {
  Builder b;
  b.Block("B", 0, 0, {Builder::PointEntity("0", 0, 0)});
  // Each kind keeps its position in a different place. The text has an alignment point besides its
  // insertion point and the insert has an attribute with a position of its own; all of them must
  // move, or the parts would drift from each other.
  const std::vector<host::DrawingObjectPtr> primitives{
      b.Line(u"G", 10, 20, 15, 20), b.Circle(u"G", 12, 22, 1),
      b.Text(u"G", u"T", 11, 21, {.halign = 1, .align = dxf::Vec3{13, 21, 0}}),
      b.Polyline(u"G", {V(10, 20, 0.5), V(11, 20)}),
      b.Insert(u"G", "B", 14, 24, {.attributes = {Builder::AttributeEntity("A", "v", 15, 25)}})};
  const auto d = ExportSymbol(*b.model(), primitives, 10, 20);
  ASSERT_EQ(d.entities.size(), 5u);
  EXPECT_EQ(As<dxf::Line>(d.entities[0]).start, (dxf::Vec3{0, 0, 0}));
  EXPECT_EQ(As<dxf::Line>(d.entities[0]).end, (dxf::Vec3{5, 0, 0}));
  EXPECT_EQ(As<dxf::Circle>(d.entities[1]).center, (dxf::Vec3{2, 2, 0}));
  EXPECT_EQ(As<dxf::Text>(d.entities[2]).insert, (dxf::Vec3{1, 1, 0}));
  EXPECT_EQ(*As<dxf::Text>(d.entities[2]).align, (dxf::Vec3{3, 1, 0}));
  const auto& poly = As<dxf::Polyline>(d.entities[3]);
  // The vertex moves but its bulge does not, since that is a ratio and not a coordinate.
  EXPECT_EQ(std::make_tuple(poly.vertices[0].x, poly.vertices[0].y, poly.vertices[0].bulge),
            std::make_tuple(0.0, 0.0, 0.5));
  const auto& insert = As<dxf::Insert>(d.entities[4]);
  EXPECT_EQ(insert.insert, (dxf::Vec3{4, 4, 0}));
  EXPECT_EQ(insert.attributes[0].insert, (dxf::Vec3{5, 5, 0}));
  EXPECT_EQ(d.insBase, (dxf::Vec3{0, 0, 0}));
}

TEST(ExportSymbol, AttributeSetsBecomeXDataOneApplicationPerSet) {
  Builder b;
  const auto line = b.Line(u"G", 0, 0, 1, 0);
  const auto sets = line->AttributeSets();
  const auto cp = sets->Add(u"_ConnectPoint");
  // Written as I2 but held in the attribute's own type, so it goes out as a long with code 1071.
  cp->Add(u"AngleCount", 3)->Value(Variant::I2(4));
  cp->Add(u"A2", 5)->Value(Variant::R8(1.570796326794895));
  // The character goes out in UTF-8, as the two bytes c3 bc in the expected text.
  cp->Add(u"Tooltip", 8)->Value(Variant::Str(u"N\u00fc"));
  cp->Add(u"MarkUp", 11)->Value(Variant::Bool(host::kTrue));
  // Never assigned, and still written, with the starting value of its type.
  cp->Add(u"IgnoreModify", 11);
  sets->Add(u"KTConnFeatureDef")->Add(u"Name", 8);

  const auto d = ExportSymbol(*b.model(), {line}, 0, 0);
  // Each attribute gives two values, its name as text and then its content. True is written as -1.
  const std::vector<dxf::XDataApp> expected{
      {"_ConnectPoint",
       {Str(1000, "AngleCount"), Int(1071, 4), Str(1000, "A2"), Real(1.570796326794895),
        Str(1000, "Tooltip"), Str(1000, "N\xc3\xbc"), Str(1000, "MarkUp"), Int(1070, -1),
        Str(1000, "IgnoreModify"), Int(1070, 0)}},
      {"KTConnFeatureDef", {Str(1000, "Name"), Str(1000, "")}}};
  EXPECT_EQ(d.entities.at(0).common.xdata, expected);
}

TEST(ExportSymbol, OtherXDataStaysAndAttributeSetsComeBackOnReading) {
  dxf::Drawing source;
  dxf::Entity e;
  e.data = dxf::Point{{1, 1, 0}};
  // The second entry reads as a name followed by its value and becomes an attribute set. The first
  // does not become one and has to pass through untouched, in its old place.
  e.common.xdata = {{"ACAD", {Str(1000, "x"), Int(1002, 0)}},
                    {"S", {Str(1000, "N"), Int(1071, 7)}}};
  source.entities = {e};
  const auto model = engine::BuildModel(source);
  const auto point = model->Objects().at(0);
  ASSERT_TRUE(host::IsTrue(point->IsAttributeSetPresent(u"S")));
  EXPECT_FALSE(host::IsTrue(point->IsAttributeSetPresent(u"ACAD")));
  point->AttributeSets(u"S")->Item(u"N")->Value(Variant::I4(8));

  const auto d = ExportSymbol(*model, {point}, 0, 0);
  const std::vector<dxf::XDataApp> expected{{"ACAD", {Str(1000, "x"), Int(1002, 0)}},
                                            {"S", {Str(1000, "N"), Int(1071, 8)}}};
  EXPECT_EQ(d.entities.at(0).common.xdata, expected);
  // Reading the exported drawing again must give the changed 8, not the 7 of the source.
  const auto reread = engine::BuildModel(d)->Objects().at(0);
  EXPECT_EQ(reread->AttributeSets(u"S")->Item(u"N")->Value(), Variant::I4(8));
}

TEST(ExportSymbol, GroupsContributeTheirMembersInOrderAndStayGroups) {
  Builder b;
  const auto p1 = b.Point(u"G", 1, 0), p2 = b.Point(u"G", 2, 0), p3 = b.Point(u"G", 3, 0);
  const auto inner = b.Group({p2, p3});
  const auto outer = b.Group({inner, p1});
  const auto last = b.Point(u"G", 4, 0);
  const auto d = ExportSymbol(*b.model(), {outer, last}, 0, 0);
  std::vector<double> xs;
  for (const auto& e : d.entities) xs.push_back(As<dxf::Point>(e).position.x);
  // Members come out where their group stands: the inner pair first, then p1, then the ungrouped
  // point.
  EXPECT_EQ(xs, (std::vector<double>{2, 3, 1, 4}));
  ASSERT_EQ(d.groups.size(), 2u);
  // Group members are indices into `entities`. The inner group comes before the one around it, and
  // the outer list names all three entities directly instead of pointing to the inner group.
  EXPECT_EQ(d.groups[0].members, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(d.groups[1].members, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_NE(d.groups[0].name, d.groups[1].name);
}

TEST(ExportSymbol, CompositesStayInsertsWithTheirBlocksAndNestedBlocks) {
  Builder b;
  b.Block("LEAF", 0, 0, {Builder::PointEntity("INNER", 0, 0)});
  b.Block("MID", 0, 0, {Builder::InsertEntity("0", "LEAF", 1, 1)});
  b.Block("UNUSED", 0, 0, {Builder::PointEntity("0", 0, 0)});
  const auto insert = b.Insert(u"G", "MID", 5, 5, {.rotation = 30});
  const auto d = ExportSymbol(*b.model(), {insert}, 5, 5);
  ASSERT_EQ(d.entities.size(), 1u);
  EXPECT_EQ(As<dxf::Insert>(d.entities[0]).block, "MID");
  EXPECT_EQ(As<dxf::Insert>(d.entities[0]).rotation, 30);
  std::vector<std::string> blocks;
  for (const auto& block : d.blocks) blocks.push_back(block.name);
  // Blocks are followed from the insert: MID because it is inserted, LEAF because MID holds it.
  // Nothing leads to UNUSED, so it stays out.
  EXPECT_EQ(blocks, (std::vector<std::string>{"MID", "LEAF"}));
  // INNER is used only by a point inside LEAF, so the layers of block contents count as in use.
  EXPECT_EQ(LayerNames(d), (std::vector<std::string>{"0", "G", "INNER"}));
}

TEST(ExportSymbol, ANestedCompositeFoldsItsPlacementIntoTheInsert) {
  Builder b;
  b.Block("LEAF", 0, 0, {Builder::LineEntity("0", 0, 0, 1, 0)});
  b.Block("MID", 0, 0, {Builder::InsertEntity("0", "LEAF", 1, 0, {.rotation = 90})});
  const auto group = b.Insert(u"G", "MID", 10, 0, {.scaleX = 2, .scaleY = 2})->Convert();
  // The member is the insert of LEAF with both placements combined. Its position 1 doubles to 2
  // and moves by 10 to x = 12; the turn of 90 and the scale of 2 can be kept as they are.
  std::int32_t first = 1;
  const auto d = ExportSymbol(*b.model(), {group->Item(first)}, 0, 0);
  const auto& insert = As<dxf::Insert>(d.entities.at(0));
  EXPECT_NEAR(insert.insert.x, 12, 1e-12);
  EXPECT_NEAR(insert.rotation, 90, 1e-12);
  EXPECT_NEAR(insert.scale.x, 2, 1e-12);
  EXPECT_NEAR(insert.scale.y, 2, 1e-12);
}

TEST(ExportSymbol, AShearedCompositeIsWrittenAsItsPieces) {
  Builder b;
  b.Block("LEAF", 0, 0, {Builder::LineEntity("0", 0, 0, 1, 0)});
  b.Block("MID", 0, 0, {Builder::InsertEntity("0", "LEAF", 0, 0, {.rotation = 45})});
  // Turning by 45 degrees and then stretching x alone gives a shear, which the one rotation and
  // the axis scales of an insert cannot hold.
  const auto group = b.Insert(u"G", "MID", 0, 0, {.scaleX = 2})->Convert();
  std::int32_t first = 1;
  const auto d = ExportSymbol(*b.model(), {group->Item(first)}, 0, 0);
  ASSERT_EQ(d.entities.size(), 1u);
  const auto& line = As<dxf::Line>(d.entities[0]);
  EXPECT_NEAR(line.end.x, 2 * std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(line.end.y, std::sqrt(0.5), 1e-12);
  // With no insert left in the output, no block definition is needed either.
  EXPECT_TRUE(d.blocks.empty());
}

TEST(ExportSymbol, KeepsUnitsAndTheLayersInUseButNotTheDrawingsProperties) {
  Builder b;
  b.Layer("0");
  b.Layer("USED", 3);
  b.Layer("IDLE", 4);
  b.model()->Header().insUnits = 4;
  b.model()->CustomProperties() = {{"Author", "me"}};
  const auto line = b.Line(u"USED", 0, 0, 1, 0);
  const auto point = b.Point(u"UNLISTED", 0, 0);
  const auto d = ExportSymbol(*b.model(), {line, point}, 0, 0);
  // IDLE is dropped because neither object is on it. UNLISTED is added although the source has no
  // entry for it.
  EXPECT_EQ(LayerNames(d), (std::vector<std::string>{"0", "USED", "UNLISTED"}));
  EXPECT_EQ(d.layers[1].color, 3);
  EXPECT_EQ(d.insUnits, 4);
  EXPECT_TRUE(d.customProperties.empty());
}

// Implements the host interface without being one of the engine's own classes. It reports the type
// code of a line, so a check of Type alone would let it pass.
class ForeignObject : public host::IDrawingObject {
 public:
  std::int32_t Type() override { return host::LineType; }
  const host::String& Layer() override { return layer_; }
  void Range(double&, double&, double&, double&) override {}
  host::GeometryPtr GetGeometry() override { return nullptr; }
  host::DrawingObjectPtr Convert() override { return nullptr; }
  host::VBool IsAttributeSetPresent(const host::String&) override { return host::kFalse; }
  host::AttributeSetsPtr AttributeSets() override { return nullptr; }
  host::AttributeSetPtr AttributeSets(const host::String&) override { return nullptr; }
  std::int32_t Count() override { return 0; }
  host::DrawingObjectPtr Item(std::int32_t&) override { return nullptr; }
  void Ungroup() override {}
  double x() override { return 0; }
  double y() override { return 0; }
  void GetOrigin(double&, double&, double&) override {}
  host::String Text() override { return {}; }

 private:
  // A member because Layer returns a reference, which needs something that outlives the call.
  host::String layer_ = u"0";
};

TEST(ExportSymbol, RefusesObjectsThatAreNotTheEngines) {
  Builder b;
  EXPECT_EQ(ErrorOf([&] { ExportSymbol(*b.model(), {std::make_shared<ForeignObject>()}, 0, 0); }),
            5);
}

// Engine objects of every class met first do not let a foreign one after them pass.
TEST(ExportSymbol, RefusesAForeignObjectAfterTheEngines) {
  Builder b;
  const std::vector<host::DrawingObjectPtr> primitives = {
      b.Line(u"G", 0, 0, 1, 0), b.Point(u"G", 1, 1), b.Text(u"G", u"T", 0, 0),
      b.Circle(u"G", 0, 0, 1), std::make_shared<ForeignObject>()};
  // One foreign object stops the whole export; the four before it do not come back as a partial
  // drawing.
  EXPECT_EQ(ErrorOf([&] { ExportSymbol(*b.model(), primitives, 0, 0); }), 5);
}

}  // namespace
