#include "engine/model/Import.h"

#include <vector>

#include "engine/dxf/MovedEntities.h"

namespace engine {

namespace {

void AddObjectsOf(const std::shared_ptr<const dxf::Drawing>& shared, Model& model) {
  const dxf::Drawing& drawing = *shared;
  const std::size_t first = model.Objects().size();
  model.AddEntities(std::shared_ptr<const std::vector<dxf::Entity>>(shared, &drawing.entities));
  if (drawing.groups.empty()) return;

  // An object is a member of one group: the first GROUP that names it keeps it, so
  // a walk of the drawing meets every entity once. Entity i made the object at
  // first + i; every group's members are found before the first group is made,
  // which takes its members out of the list.
  const auto& top = model.Objects();
  const std::size_t count = drawing.entities.size();
  std::vector<bool> claimed(count, false);
  std::vector<std::vector<host::DrawingObjectPtr>> members(drawing.groups.size());
  for (std::size_t g = 0; g < drawing.groups.size(); ++g) {
    for (std::size_t index : drawing.groups[g].members) {
      if (index >= count || claimed[index]) continue;
      claimed[index] = true;
      members[g].push_back(top[first + index]);
    }
  }
  for (std::size_t g = 0; g < drawing.groups.size(); ++g) {
    model.AddGroup(members[g], drawing.groups[g].name);
  }
}

std::shared_ptr<Model> ModelWithoutObjects(const std::shared_ptr<const dxf::Drawing>& shared) {
  const dxf::Drawing& drawing = *shared;
  auto model = Model::Create();
  model->Header() = {drawing.version, drawing.codepage, drawing.insUnits, drawing.insBase};
  model->Layers() = drawing.layers;
  model->Linetypes() = drawing.linetypes;
  model->ShareBlocks(std::shared_ptr<const std::vector<dxf::Block>>(shared, &drawing.blocks));
  model->ShareEntities(std::shared_ptr<const std::vector<dxf::Entity>>(shared, &drawing.entities));
  model->CustomProperties() = drawing.customProperties;
  return model;
}

}  // namespace

std::shared_ptr<Model> BuildModel(std::shared_ptr<const dxf::Drawing> shared) {
  if (shared->moved) {
    // Held as it is given, so taken as the drawing's own in a copy.
    auto own = std::make_shared<dxf::Drawing>(*shared);
    dxf::OwnMovedEntities(*own);
    shared = std::move(own);
  }
  auto model = ModelWithoutObjects(shared);
  model->DeferObjects([shared](Model& m) { AddObjectsOf(shared, m); });
  return model;
}

std::shared_ptr<Model> BuildModel(std::shared_ptr<dxf::Drawing> shared) {
  auto model = ModelWithoutObjects(shared);
  model->DeferObjects([shared](Model& m) {
    dxf::OwnMovedEntities(*shared);
    AddObjectsOf(shared, m);
  });
  return model;
}

std::shared_ptr<Model> BuildModel(const dxf::Drawing& drawing) {
  return BuildModel(std::make_shared<const dxf::Drawing>(drawing));
}

}  // namespace engine
