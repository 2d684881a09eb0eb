#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>

#include "engine/model/Import.h"
#include "engine/model/Model.h"
#include "engine/model/Objects.h"

namespace {

// Entity `i` of a cycle of kinds, each placed by its number so that no two measure
// alike; every fifth one lies in a flipped plane, so that its object keeps an entity of
// its own instead of sharing the drawing's.
dxf::Entity Numbered(int i) {
  const double at = i * 0.5;
  dxf::Entity e;
  switch (i % 4) {
    case 0: {
      dxf::Line line;
      line.start = {at, -at, 0};
      line.end = {at + 1, 2 - at, 0};
      e.data = line;
      break;
    }
    case 1: {
      dxf::Arc arc;
      arc.center = {at, 1, 0};
      arc.radius = 1 + i % 7;
      arc.startAngle = i % 360;
      arc.endAngle = (i * 7) % 360;
      e.data = arc;
      break;
    }
    case 2: {
      dxf::Text text;
      text.insert = {at, 3, 0};
      text.height = 2.5;
      text.rotation = i % 90;
      text.text = "part";
      e.data = text;
      break;
    }
    default: {
      dxf::Polyline polyline;
      polyline.vertices.resize(3);
      polyline.vertices[0].x = at;
      polyline.vertices[0].bulge = 0.5;
      polyline.vertices[1].x = at + 2;
      polyline.vertices[1].y = 1;
      polyline.vertices[2].x = at + 1;
      polyline.vertices[2].y = 4;
      e.data = polyline;
      break;
    }
  }
  if (i % 5 == 0) e.common.extrusion = dxf::Vec3{0, 0, -1};
  return e;
}

std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// A drawing large enough for its model to work the ranges out ahead, side by side where
// the machine has the processors: each object's range is still the one its own measure
// gives, to the bit, whether it shares its entity, keeps its own or is a group's member.
TEST(RangesWorkedOutAhead, AreEachObjectsOwn) {
  dxf::Drawing drawing;
  constexpr int kEntities = 12000;
  for (int i = 0; i < kEntities; ++i) drawing.entities.push_back(Numbered(i));
  drawing.groups.push_back({"pair", "", true, {21, 22, 23}});
  const auto model = engine::BuildModel(drawing);

  int measured = 0;
  for (const auto& object : model->AllObjects()) {
    const auto* engineObject = dynamic_cast<const engine::ObjectBase*>(object.get());
    ASSERT_NE(engineObject, nullptr);
    const engine::Box own = engineObject->Bounds();
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    object->Range(xmin, ymin, xmax, ymax);
    EXPECT_EQ(Bits(xmin), Bits(own.xmin));
    EXPECT_EQ(Bits(ymin), Bits(own.ymin));
    EXPECT_EQ(Bits(xmax), Bits(own.xmax));
    EXPECT_EQ(Bits(ymax), Bits(own.ymax));
    ++measured;
  }
  EXPECT_EQ(measured, kEntities + 1);
}

}  // namespace
