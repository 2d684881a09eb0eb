#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/dxf/DxfModel.h"
#include "engine/model/CallCheck.h"
#include "engine/model/TypeCodes.h"
#include "host/SelectSet.h"

namespace engine {

class SelectSet;
struct Box;

// What the drawing says about itself beyond its objects.
struct DrawingHeader {
  std::string version = "AC1027";
  std::string codepage;
  int insUnits = 0;
  dxf::Vec3 insBase;
};

// One drawing: its model-space objects and the tables they refer to.
//
// Objects() holds the top level of model space in drawing order: groups, composites
// and every object that belongs to no group. A group's members are objects of the
// drawing too, but they are reached through their group (Count/Item), never listed at
// the top level beside it; so "everything in model space" meets each entity once,
// either on its own or as a member of its group.
//
// Create a model with Model::Create (or BuildModel / Builder): objects keep a weak
// reference to their model for their fault plan, Convert and Ungroup.
class Model : public std::enable_shared_from_this<Model> {
 public:
  static std::shared_ptr<Model> Create();
  ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  const std::vector<host::DrawingObjectPtr>& Objects() {
    MakeDeferredObjects();
    return objects_;
  }
  // Every object of the drawing, each group before its members, in drawing order.
  std::vector<host::DrawingObjectPtr> AllObjects();
  // `make` adds the model's first objects when they are first needed: a model that is
  // only opened for its properties (a symbol given them) never makes them. Every
  // member that reaches the objects makes them first, so nothing else can tell.
  void DeferObjects(std::function<void(Model&)> make) { deferred_ = std::move(make); }

  // Makes the drawing object for an entity (any kind of dxf::EntityData) and appends
  // it to model space. XDATA of the form the symbol writer uses (a 1000 name, then one
  // 1071, 1040, 1000 or 1070 value, repeated) becomes the object's attribute sets;
  // other XDATA is kept and written back unchanged.
  host::DrawingObjectPtr AddEntity(dxf::Entity entity);
  // The same for an entity the object may share (see EntityObject); it must not change
  // while the object lives.
  host::DrawingObjectPtr AddEntity(std::shared_ptr<const dxf::Entity> entity);
  // AddEntity for each of the entities in turn, each object sharing its entity; the
  // objects are not handed back, only appended.
  void AddEntities(const std::shared_ptr<const std::vector<dxf::Entity>>& entities);
  // Makes a group of top-level objects of this drawing, members in the order given.
  // They leave the top level, and the group stands where the one of them that came
  // first in the drawing stood (at the end for no members). Raises 5 for an object
  // that is not at the top level of this drawing or that is given twice.
  host::DrawingObjectPtr AddGroup(const std::vector<host::DrawingObjectPtr>& members,
                                  std::string name = {});
  // Puts back at the end of model space an object of this model that is not in the
  // drawing (Remove took it out). Raises 5 otherwise.
  void AddObject(const host::DrawingObjectPtr& object);
  // Deletes the object (a group with its members) from the drawing and from every
  // selection set. Nothing happens when it is not in the drawing.
  void Remove(const host::DrawingObjectPtr& object);
  // True while the object is in the drawing, at the top level or inside a group.
  bool Contains(const host::DrawingObjectPtr& object) const;

  DrawingHeader& Header() { return header_; }
  const DrawingHeader& Header() const { return header_; }
  std::vector<dxf::Layer>& Layers() { return layers_; }
  const std::vector<dxf::Layer>& Layers() const { return layers_; }
  const dxf::Layer* FindLayer(std::string_view name) const;
  std::vector<std::string>& Linetypes() { return linetypes_; }
  const std::vector<std::string>& Linetypes() const { return linetypes_; }
  // Block definitions, kept as the DXF gives them, for Convert and for export.
  // Changing the blocks takes a copy of shared ones first.
  std::vector<dxf::Block>& Blocks();
  const std::vector<dxf::Block>& Blocks() const { return sharedBlocks_ ? *sharedBlocks_ : blocks_; }
  // The blocks of the drawing read (BuildModel), shared until Blocks() is changed.
  void ShareBlocks(std::shared_ptr<const std::vector<dxf::Block>> blocks) {
    sharedBlocks_ = std::move(blocks);
  }
  const dxf::Block* FindBlock(std::string_view name) const;

  // The entities of the drawing read (BuildModel), which the model's objects share. On a
  // large drawing the ranges of the objects made for them are worked out side by side,
  // when the first is asked for: a selection's walk asks every object's range in turn.
  void ShareEntities(std::shared_ptr<const std::vector<dxf::Entity>> entities);
  // The bounds of the object made for `entity`, when they were worked out ahead; false
  // otherwise (or for an entity that is not one of the shared ones).
  bool KnownBounds(const dxf::Entity* entity, Box& box);
  // The document's custom properties (tag, value), UTF-8.
  std::vector<std::pair<std::string, std::string>>& CustomProperties() { return properties_; }
  const std::vector<std::pair<std::string, std::string>>& CustomProperties() const {
    return properties_;
  }

  // The model's current selection set; the same set every time.
  std::shared_ptr<host::ISelectSet> ActiveSelectSet();
  std::shared_ptr<SelectSet> Selection();
  // A further set; it too loses the objects that leave the drawing.
  std::shared_ptr<SelectSet> NewSelectSet();
  // Selection helpers: each replaces the current selection with top-level objects in
  // drawing order.
  void SelectAll();
  // Objects whose Range lies wholly inside the window (corners in any order).
  // Objects whose Range cannot be had are not selected.
  void SelectWindow(double x1, double y1, double x2, double y2);
  // Objects whose Layer is one of these names, compared exactly.
  void SelectLayers(const std::vector<std::u16string>& layers);
  void ClearSelection();

  // The check every operation on this model's objects passes first (tests make calls
  // fail through it); none unless one is installed.
  void InstallCallCheck(std::shared_ptr<CallCheck> check);
  CallCheck* InstalledCallCheck() const { return callCheck_.get(); }

  // What the host changed in writing files of this model that its user should hear
  // of (a name DXF cannot hold, written under another), one line each, in order.
  std::vector<std::string>& Notes() { return notes_; }
  const std::vector<std::string>& Notes() const { return notes_; }

  // Engine internals: the top-level list that Convert and Ungroup edit in place.
  std::vector<host::DrawingObjectPtr>& MutableObjects();
  // Drops the object from every selection set of this model.
  void Deselect(const host::IDrawingObject* object);

 private:
  Model();
  void MakeDeferredObjects();
  struct BoundsAhead;
  void MeasureAhead(BoundsAhead& ahead);

  std::function<void(Model&)> deferred_;
  std::vector<host::DrawingObjectPtr> objects_;
  DrawingHeader header_;
  std::vector<dxf::Layer> layers_;
  std::vector<std::string> linetypes_;
  std::vector<dxf::Block> blocks_;
  std::shared_ptr<const std::vector<dxf::Block>> sharedBlocks_;
  std::unique_ptr<BoundsAhead> boundsAhead_;  // none for a small drawing
  std::vector<std::pair<std::string, std::string>> properties_;
  std::shared_ptr<SelectSet> selection_;
  std::vector<std::weak_ptr<SelectSet>> sets_;
  std::shared_ptr<CallCheck> callCheck_;
  std::vector<std::string> notes_;
};

}  // namespace engine
