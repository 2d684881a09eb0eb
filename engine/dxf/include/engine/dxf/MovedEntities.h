#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/Transform.h"

namespace dxf {

// Model-space entities that another drawing holds, each seen moved by (dx, dy) as
// Translate moves it and, where one is given, with an XDATA list in place of its own.
// A drawing made from a selection of another's keeps a pointer per entity instead of a
// moved copy of each: the copy would be as large as the selection.
//
// Moving changes no name, kind or count, so whatever looks only at those may read the
// source entity itself; what looks at coordinates reads Move's result.
class MovedEntities {
 public:
  MovedEntities(double dx, double dy);

  void Reserve(std::size_t count) { entities_.reserve(count); }
  // `xdata` empty: the entity keeps its own.
  void Add(std::shared_ptr<const Entity> entity, XDataList xdata);

  std::size_t size() const noexcept { return entities_.size(); }
  // The entity before moving; its XDATA may not be the moved one's (see XData).
  const Entity& Source(std::size_t i) const { return *entities_[i]; }
  const XDataList& XData(std::size_t i) const {
    return i < xdata_.size() && !xdata_[i].empty() ? xdata_[i] : entities_[i]->common.xdata;
  }
  // The data of entity i moved, into `out` (whose room is reused): with the source's
  // common properties and XData(i), the moved entity.
  void Move(std::size_t i, EntityData& out) const;
  // Where the INSERTs are, in order. Most passes over a symbol ask only about those,
  // and learning it from the entities would touch every source entity once more.
  const std::vector<std::size_t>& InsertPositions() const noexcept { return inserts_; }
  // Every entity moved, XDATA included.
  std::vector<Entity> Copies() const;

 private:
  double dx_, dy_;
  Offset inWorldPlane_;  // of nearly every entity: extrusion +Z
  std::vector<std::shared_ptr<const Entity>> entities_;
  // The XDATA given, by position; empty until one is given, as most symbols have none.
  std::vector<XDataList> xdata_;
  std::vector<std::size_t> inserts_;
};

// Makes the drawing's moved entities (Drawing::moved), if it has them, its own entities:
// what every reader of Drawing::entities needs.
void OwnMovedEntities(Drawing& drawing);

}  // namespace dxf
