// Handles, layers and extrusions as entities keep them: a handle in any spelling and an
// extrusion to the bit read back exactly as written.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "support/DxfText.h"

namespace {

using test_support::ReadEntities;
using test_support::Tags;
using test_support::operator+;

// Checks the fields that entities store in compact or shared form: handles, layer names and
// extrusions. Some tests build small LINE entities as tags and read them through ReadEntities,
// while others set the fields directly. In both, the value must come back unchanged, whatever form
// it is kept in.
Tags Line(const std::string& handle, const std::string& layer) {
  return {{0, "LINE"}, {5, handle}, {100, "AcDbEntity"}, {8, layer}, {100, "AcDbLine"},
          {10, "0"},   {20, "0"},   {11, "1"},           {21, "1"}};
}

class HandleSpelling : public testing::TestWithParam<std::string> {};

TEST_P(HandleSpelling, ReadsBackAsWritten) {
  const dxf::Drawing drawing = ReadEntities(Line(GetParam(), "0"));
  ASSERT_EQ(drawing.entities.size(), 1u);
  const dxf::EntityHandle& handle = drawing.entities[0].common.handle;
  EXPECT_EQ(handle.str(), GetParam());
  // Copying and assigning are checked apart, since each must carry over whichever form the handle
  // has.
  EXPECT_EQ(dxf::EntityHandle(handle), handle);
  dxf::EntityHandle assigned;
  assigned = handle;
  EXPECT_EQ(assigned.str(), GetParam());
}

// Canonical hex is kept as a number, every other spelling as text.
INSTANTIATE_TEST_SUITE_P(Spellings, HandleSpelling,
                         testing::Values("2A", "0", "1", "FFFFFFFFFFFFFFF", "1000000000000000",
                                         "2a", "002A", "00", "G7", "FFFFFFFFFFFFFFFFFF"));

// One object goes from text to number, back to text and then to empty, so nothing of the former
// value may remain after assign.
TEST(EntityHandle, ChangesBetweenNumberAndText) {
  dxf::EntityHandle handle("2a");
  handle.assign("2A");
  EXPECT_EQ(handle, "2A");
  handle.assign("02A");
  EXPECT_EQ(handle, "02A");
  handle.assign("");
  EXPECT_TRUE(handle.empty());
  EXPECT_EQ(handle.str(), "");
}

TEST(SharedName, EntitiesOnOneLayerShareItsName) {
  const dxf::Drawing drawing =
      ReadEntities(Line("1", "SYMBOL") + Line("2", "SYMBOL") + Line("3", "symbol"));
  ASSERT_EQ(drawing.entities.size(), 3u);
  const auto& first = drawing.entities[0].common.layer;
  // Equal data pointers prove that the name is stored once; equal text alone would not. The third
  // layer differs only in case and must stay a name of its own.
  EXPECT_EQ(first.data(), drawing.entities[1].common.layer.data());
  EXPECT_EQ(first, drawing.entities[1].common.layer);
  EXPECT_NE(first, drawing.entities[2].common.layer);
  EXPECT_EQ(drawing.entities[2].common.layer, "symbol");
}

TEST(SharedName, ChangingOneEntityLeavesTheOthers) {
  dxf::EntityCommon a, b;
  a.layer = "SYMBOL";
  b = a;
  b.layer = "OTHER";
  EXPECT_EQ(a.layer, "SYMBOL");
  EXPECT_EQ(b.layer, "OTHER");
  // An empty name must also replace the earlier one.
  b.layer = "";
  EXPECT_TRUE(b.layer.empty());
  EXPECT_EQ(b.layer.str(), "");
}

TEST(Direction, KeepsTheSignOfAZero) {
  dxf::EntityCommon common;
  common.extrusion = dxf::Vec3{-0.0, 0, 1};
  EXPECT_TRUE(std::signbit(common.extrusion.value().x));
  common.extrusion = dxf::Vec3{0, 0, 1};
  const dxf::Vec3 up{0, 0, 1};
  // Compares bytes, because -0.0 == 0.0 would hide a sign left over from the value assigned
  // before.
  EXPECT_EQ(std::memcmp(&common.extrusion.value(), &up, sizeof up), 0);
}

}  // namespace
