#include "engine/dxf/MovedEntities.h"

#include <cstring>

namespace dxf {
namespace {

constexpr Vec3 kWorldZ{0, 0, 1};

}  // namespace

MovedEntities::MovedEntities(double dx, double dy)
    : dx_(dx), dy_(dy), inWorldPlane_(OffsetFor(kWorldZ, dx, dy)) {}

void MovedEntities::Move(std::size_t i, EntityData& out) const {
  const Entity& source = *items_[i].entity;
  out = source.data;
  // Compared bit for bit, as ObjectAxes compares: -0 gives other axes.
  const Vec3& extrusion = source.common.extrusion;
  Translate(out, std::memcmp(&extrusion, &kWorldZ, sizeof kWorldZ) == 0
                     ? inWorldPlane_
                     : OffsetFor(extrusion, dx_, dy_));
}

std::vector<Entity> MovedEntities::Copies() const {
  std::vector<Entity> copies;
  copies.reserve(items_.size());
  for (const Item& item : items_) {
    Entity& copy = copies.emplace_back(*item.entity);
    if (!item.xdata.empty()) copy.common.xdata = item.xdata;
    Translate(copy, dx_, dy_);
  }
  return copies;
}

void OwnMovedEntities(Drawing& drawing) {
  if (!drawing.moved) return;
  drawing.entities = drawing.moved->Copies();
  drawing.moved.reset();
}

}  // namespace dxf
