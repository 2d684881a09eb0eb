#include "engine/model/Import.h"

#include <vector>

#include "engine/dxf/MovedEntities.h"

namespace engine {

namespace {

void AddObjectsOf(const std::shared_ptr<const dxf::Drawing>& shared, Model& model) {
  const dxf::Drawing& drawing = *shared;
  std::vector<host::DrawingObjectPtr> objects;
  objects.reserve(drawing.entities.size());
  // Grown by doubling, the model's own list would keep up to twice the room it needs
  // (a quarter more on the bench drawing), and hold both sizes while it moves.
  auto& top = model.MutableObjects();
  top.reserve(top.size() + drawing.entities.size());
  for (const auto& entity : drawing.entities) {
    // Shares the drawing's ownership, pointing at its entity.
    objects.push_back(model.AddEntity(std::shared_ptr<const dxf::Entity>(shared, &entity)));
  }

  // An object is a member of one group: the first GROUP that names it keeps it, so
  // a walk of the drawing meets every entity once.
  std::vector<bool> claimed(objects.size(), false);
  for (const auto& group : drawing.groups) {
    std::vector<host::DrawingObjectPtr> members;
    for (std::size_t index : group.members) {
      if (index >= objects.size() || claimed[index]) continue;
      claimed[index] = true;
      members.push_back(objects[index]);
    }
    model.AddGroup(members, group.name);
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
