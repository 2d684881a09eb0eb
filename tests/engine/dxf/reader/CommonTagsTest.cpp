// What every entity carries: handle, layer, linetype, colours, XDATA.

#include <gtest/gtest.h>

#include "support/DxfText.h"

namespace {

using test_support::ReadEntities;
using test_support::Tags;
using test_support::operator+;

// EXPECT_EQ does not stop the test, so at(0) is what guards an empty drawing: it throws instead of
// reading past the end. The result refers into the drawing, so pass a named drawing that outlives
// it, not a temporary.
const dxf::Entity& OnlyEntity(const dxf::Drawing& drawing) {
  EXPECT_EQ(drawing.entities.size(), 1u);
  return drawing.entities.at(0);
}

// The spaces around the layer name are part of it and must survive. The handle stays hexadecimal
// text, and the 330 that follows it names another object and must not replace it. True colour is
// one packed integer: 16711680 is 255 * 65536, pure red.
TEST(CommonTags, AreTakenAsWritten) {
  dxf::Drawing drawing = ReadEntities({{0, "LINE"},
                                       {5, "2A"},
                                       {330, "1F"},
                                       {100, "AcDbEntity"},
                                       {8, " Part Names "},
                                       {6, "DASHED"},
                                       {62, "3"},
                                       {420, "16711680"},
                                       {370, "25"},
                                       {100, "AcDbLine"},
                                       {10, "1"},
                                       {20, "2"},
                                       {11, "3"},
                                       {21, "4"},
                                       {210, "0"},
                                       {220, "0"},
                                       {230, "-1"}});
  const dxf::EntityCommon& common = OnlyEntity(drawing).common;
  EXPECT_EQ(common.handle, "2A");
  EXPECT_EQ(common.layer, " Part Names ");
  EXPECT_EQ(common.linetype, "DASHED");
  EXPECT_EQ(common.color, 3);
  EXPECT_EQ(common.trueColor, 16711680);
  EXPECT_EQ(common.lineweight, 25);
  EXPECT_EQ(common.extrusion, (dxf::Vec3{0, 0, -1}));
}

// An explicit ByLayer and a missing linetype both mean that the layer decides, so the reader gives
// an empty string. Colour 256 and lineweight -1 are the DXF values for the same thing.
TEST(CommonTags, LeaveDefaultsWhenAbsentAndReadBylayerAsEmpty) {
  dxf::Drawing drawing = ReadEntities({{0, "POINT"}, {6, "ByLayer"}, {10, "1"}});
  const dxf::EntityCommon& common = OnlyEntity(drawing).common;
  EXPECT_EQ(common.layer, "0");
  EXPECT_EQ(common.linetype, "");
  EXPECT_EQ(common.color, 256);
  // An empty optional keeps "no true colour" apart from 0, which is black.
  EXPECT_FALSE(common.trueColor.has_value());
  EXPECT_EQ(common.lineweight, -1);
}

TEST(CommonTags, LayerNamesKeepTheirLetterCase) {
  dxf::Drawing drawing = ReadEntities({{0, "POINT"}, {8, "class"}, {0, "POINT"}, {8, "CLASS"}});
  // Stops the test before the second entity is indexed.
  ASSERT_EQ(drawing.entities.size(), 2u);
  EXPECT_EQ(drawing.entities[0].common.layer, "class");
  EXPECT_EQ(drawing.entities[1].common.layer, "CLASS");
}

// Reactor groups hold handles under codes an entity could mistake for its own.
TEST(CommonTags, SkipApplicationGroups) {
  // Everything from the 102 that opens with a brace to the 102 that closes it belongs to the
  // application. Codes 8 and 40 count as layer and radius only outside it, which gives A and 2
  // here.
  dxf::Drawing drawing = ReadEntities({{0, "CIRCLE"},
                                       {102, "{ACAD_REACTORS"},
                                       {8, "NOT-THIS"},
                                       {40, "99"},
                                       {102, "}"},
                                       {8, "A"},
                                       {40, "2"}});
  const dxf::Entity& entity = OnlyEntity(drawing);
  EXPECT_EQ(entity.common.layer, "A");
  EXPECT_EQ(std::get<dxf::Circle>(entity.data).radius, 2);
}

TEST(CommonTags, ReadXDataOfEachApplicationInOrder) {
  // Each 1001 starts a new application, and the values up to the next 1001 belong to it. A point
  // is spread over three tags but becomes one value under its first code, so the eleven tags after
  // LIMNER give nine values. The 1002 braces are kept as plain strings and not turned into
  // nesting.
  dxf::Drawing drawing = ReadEntities({{0, "LINE"},
                                       {8, "0"},
                                       {1001, "LIMNER"},
                                       {1000, "caf\xE9"},
                                       {1002, "{"},
                                       {1070, "7"},
                                       {1071, "100000"},
                                       {1040, "2.5"},
                                       {1010, "1"},
                                       {1020, "2"},
                                       {1030, "3"},
                                       {1004, "01AB"},
                                       {1005, "1F"},
                                       {1002, "}"},
                                       {1001, "OTHER"},
                                       {1011, "4"},
                                       {1021, "5"},
                                       {1031, "6"},
                                       {1041, "0.5"}});
  const auto& xdata = OnlyEntity(drawing).common.xdata;
  ASSERT_EQ(xdata.size(), 2u);
  EXPECT_EQ(xdata[0].name, "LIMNER");
  using V = dxf::XDataValue;
  // The text byte E9 comes back as UTF-8, and both integer codes, 1070 and 1071, are held as
  // 64-bit integers. Order counts in the comparison.
  std::vector<V> expected{{1000, std::string("café")},
                          {1002, std::string("{")},
                          {1070, std::int64_t{7}},
                          {1071, std::int64_t{100000}},
                          {1040, 2.5},
                          {1010, dxf::Vec3{1, 2, 3}},
                          {1004, std::string("01AB")},
                          {1005, std::string("1F")},
                          {1002, std::string("}")}};
  EXPECT_EQ(xdata[0].values, expected);
  EXPECT_EQ(xdata[1].name, "OTHER");
  EXPECT_EQ(xdata[1].values, (std::vector<V>{{1011, dxf::Vec3{4, 5, 6}}, {1041, 0.5}}));
}

// Without a 1001 before them the values have no owner; they are dropped and the entity is still
// read.
TEST(CommonTags, DropXDataValuesThatHaveNoApplication) {
  dxf::Drawing drawing = ReadEntities({{0, "POINT"}, {1000, "stray"}, {1070, "1"}});
  EXPECT_TRUE(OnlyEntity(drawing).common.xdata.empty());
}

// A malformed number is an error even in a tag common to all entities; it does not fall back to
// the default colour.
TEST(CommonTags, RefuseAColourThatIsNotANumber) {
  EXPECT_THROW(ReadEntities({{0, "LINE"}, {62, "red"}}), dxf::ReadError);
}

}  // namespace
