/*
 * Keeps shared source entities with one displacement and applies it on request, to one entity's
 * data or to copies of them all, leaving the sources unchanged. OwnMovedEntities turns a drawing's
 * pending list into ordinary entities.
 */
#include "engine/dxf/MovedEntities.h"

#include <cstring>

namespace dxf {
namespace {

constexpr Vec3 kWorldZ{0, 0, 1};

}  // namespace

MovedEntities::MovedEntities(double dx, double dy)
    : dx_(dx), dy_(dy), inWorldPlane_(OffsetFor(kWorldZ, dx, dy)) {}

void MovedEntities::Add(std::shared_ptr<const Entity> entity, XDataList xdata) {
  if (GetIf<Insert>(&entity->data) != nullptr) inserts_.push_back(entities_.size());
  entities_.push_back(std::move(entity));
  // The list stays empty until an entity brings extended data, then is padded to match entities_
  // index for index: if the third entity is the first with any, two empty lists precede it.
  if (xdata.empty() && xdata_.empty()) return;
  if (xdata_.empty()) xdata_.reserve(entities_.capacity());
  xdata_.resize(entities_.size());
  xdata_.back() = std::move(xdata);
}

void MovedEntities::Move(std::size_t i, EntityData& out) const {
  const Entity& source = *entities_[i];
  out = source.data;
  // Compared bit for bit, as ObjectAxes compares: -0 gives other axes.
  const Vec3& extrusion = source.common.extrusion;
  Translate(out, std::memcmp(&extrusion, &kWorldZ, sizeof kWorldZ) == 0
                     ? inWorldPlane_
                     : OffsetFor(extrusion, dx_, dy_));
}

std::vector<Entity> MovedEntities::Copies() const {
  std::vector<Entity> copies;
  copies.reserve(entities_.size());
  for (std::size_t i = 0; i < entities_.size(); ++i) {
    Entity& copy = copies.emplace_back(*entities_[i]);
    // An empty list leaves the source's own extended data in place.
    if (i < xdata_.size() && !xdata_[i].empty()) copy.common.xdata = xdata_[i];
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
