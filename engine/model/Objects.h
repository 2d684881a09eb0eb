#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/dxf/DxfModel.h"
#include "engine/model/AttributeStore.h"
#include "engine/model/FaultContext.h"
#include "engine/model/Geometry.h"
#include "engine/model/Shape.h"
#include "host/DrawingObject.h"

// The drawing engine's objects. One class per family of kinds; what a kind does not
// have raises 438 from the shared base, as a late-bound call on the host would. Every
// host operation first asks the model's fault plan.
namespace engine {

class Model;
class GroupObject;

// What every walk of a selection reads of every object, laid out right after the
// object's table pointer (a base class goes before any member): the first 16 bytes of
// an object never straddle two cache lines, so a walk that asks each object its type
// and layer fetches one line of it, not two.
struct ObjectKeys {
  // An entity object's kind, by its place in the table of kinds, worked out once: the
  // entity is far from the object in memory. Type answers from it without asking Kind;
  // none for the other objects, whose Kind answers.
  static constexpr std::uint8_t kNoKindIndex = 0xff;
  std::uint8_t kindIndex_ = kNoKindIndex;
  bool topLevel_ = false;  // where the object stands: see ObjectBase::TopLevel
  // The number of the host's form of the layer name, once asked for (0: not yet, or a
  // name without one); a pointer would grow every object. Layer answers from it
  // without asking LayerName; only entity objects keep one.
  mutable std::atomic<std::uint32_t> layerNumber_{0};
};

class ObjectBase : public host::IDrawingObject,
                   protected ObjectKeys,
                   public std::enable_shared_from_this<ObjectBase> {
 public:
  explicit ObjectBase(std::weak_ptr<Model> model);

  std::int32_t Type() override;
  const host::String& Layer() override;
  // Raises 5 for an object without geometry (an empty group).
  void Range(double& xmin, double& ymin, double& xmax, double& ymax) override;
  host::GeometryPtr GetGeometry() override;
  host::DrawingObjectPtr Convert() override;
  host::VBool IsAttributeSetPresent(const host::String& setName) override;
  host::AttributeSetsPtr AttributeSets() override;
  host::AttributeSetPtr AttributeSets(const host::String& setName) override;
  std::int32_t Count() override;
  host::DrawingObjectPtr Item(std::int32_t& index) override;
  void Ungroup() override;
  double x() override;
  double y() override;
  void GetOrigin(double& x, double& y, double& z) override;
  host::String Text() override;

  // The engine's own side: no fault plan, no host errors but for broken blocks.
  virtual std::int32_t Kind() const = 0;
  virtual const host::String& LayerName() const = 0;
  // Empty box / infinity when there is no geometry. `depth` guards against blocks that
  // contain themselves.
  virtual Box Bounds(int depth = 0) const = 0;
  virtual double DistanceTo(Vec2 p, int depth = 0) const = 0;
  virtual bool EndPoints(Vec2& first, Vec2& second) const;
  // The entity of a plain entity object; none for groups and composites. Cheaper than
  // a cast where every object of a drawing is asked.
  virtual const dxf::Entity* PlainEntity() const { return nullptr; }

  // Made on first use: most objects never get a set. Reading the sets of one that has
  // none makes nothing.
  engine::AttributeSets& Sets() { return OwnSets(); }
  const engine::AttributeSets& Sets() const;
  std::shared_ptr<Model> OwnerModel() const { return model_.lock(); }
  const std::weak_ptr<Model>& WeakModel() const { return model_; }
  const platform::Object* Identity() const { return this; }
  // Inline for the common case of no check installed: every host call passes here. The
  // operation's name is a literal of known length: a view made of it at the call would
  // count its letters on every call, check or none.
  template <std::size_t N>
  void Enter(const char16_t (&operation)[N], const host::String* setName = nullptr) const {
    if (AnyCallCheckInstalled()) EnterChecked(std::u16string_view(operation, N - 1), setName);
  }

  // Where the object stands: at the top level of model space, in a group, or nowhere.
  bool InDrawing() const;
  std::shared_ptr<GroupObject> Parent() const {
    return extras_ && extras_->parent ? extras_->parent->lock() : nullptr;
  }
  void PlaceAtTop() {
    topLevel_ = true;
    if (extras_) extras_->parent.reset();
  }
  void PlaceIn(const std::shared_ptr<GroupObject>& group);
  void Detach() {
    topLevel_ = false;
    if (extras_) extras_->parent.reset();
  }
  bool TopLevel() const { return topLevel_; }

 protected:
  void EnterChecked(std::u16string_view operation, const host::String* setName) const;
  // The box the model worked out ahead for this object, if it did.
  bool BoundsKnownAhead(Box& box) const;

  // Puts `replacements` where this object stands and takes it out of the drawing and
  // every selection set.
  void ReplaceWith(const std::vector<std::shared_ptr<ObjectBase>>& replacements);
  engine::AttributeSets& OwnSets();

  std::weak_ptr<Model> model_;

 private:
  // What most objects never have: attribute sets and a group that holds them. Three
  // pointers, which the heap gives in its smallest block: every primitive named as a
  // part has them, and few are in a group, so the group is one pointer here and its own
  // block when there is one.
  struct Extras {
    engine::AttributeSets sets;
    std::unique_ptr<std::weak_ptr<GroupObject>> parent;  // none: in no group
  };
  Extras& OwnExtras();

  std::unique_ptr<Extras> extras_;  // none until the first set or group
};
using ObjectPtr = std::shared_ptr<ObjectBase>;

// Every DXF entity but INSERT: lines, points, text boxes and the curve kinds.
//
// An object shares its entity with the drawing it was read from (and keeps that drawing
// alive); it holds one of its own only where it differs: brought into the world plane,
// placed as a piece of a composite, or with its attribute-set XDATA taken out. Only the
// kinds that are costly to measure keep their measured shape (ShapedObject); lines,
// points, arcs, circles, ellipses and polylines are measured from the entity when asked,
// TEXT boxes are worked out when asked and MTEXT boxes keep only their corners.
class EntityObject : public ObjectBase {
 public:
  // The entity must lie in the world XY plane (WorldEntity).
  EntityObject(std::weak_ptr<Model> model, std::shared_ptr<const dxf::Entity> entity);
  std::int32_t Kind() const override;
  const host::String& LayerName() const override;
  Box Bounds(int depth) const override;
  double DistanceTo(Vec2 p, int depth) const override;
  // The entity with the XDATA that is not attribute sets.
  const dxf::Entity& Entity() const { return *entity_; }
  const dxf::Entity* PlainEntity() const override { return entity_.get(); }

 protected:
  const dxf::EntityData& Data() const { return entity_->data; }

 private:
  const Shape& Measured() const;

  std::shared_ptr<const dxf::Entity> entity_;
};

// An entity of a kind that is costly to measure (spline, solid, hatch): measured once.
class ShapedObject : public EntityObject {
 public:
  ShapedObject(std::weak_ptr<Model> model, std::shared_ptr<const dxf::Entity> entity);
  Box Bounds(int depth) const override;
  double DistanceTo(Vec2 p, int depth) const override;

 private:
  Shape shape_;
};

class LineObject : public EntityObject {
 public:
  using EntityObject::EntityObject;
  bool EndPoints(Vec2& first, Vec2& second) const override;
};

class PointObject : public EntityObject {
 public:
  using EntityObject::EntityObject;
  double x() override;
  double y() override;
};

// A TEXT or MTEXT. A TEXT's box is worked out when asked, from a few numbers and the
// length of its text; an MTEXT's, which takes its paragraphs apart, once
// (MTextBoxObject).
class TextBoxObject : public EntityObject {
 public:
  using EntityObject::EntityObject;
  Box Bounds(int depth) const override;
  double DistanceTo(Vec2 p, int depth) const override;
  void GetOrigin(double& x, double& y, double& z) override;
  host::String Text() override;

 protected:
  virtual std::array<Vec2, 4> Corners() const;
};

class MTextBoxObject : public TextBoxObject {
 public:
  MTextBoxObject(std::weak_ptr<Model> model, std::shared_ptr<const dxf::Entity> entity);

 protected:
  std::array<Vec2, 4> Corners() const override { return corners_; }

 private:
  std::array<Vec2, 4> corners_;
};

class GroupObject : public ObjectBase {
 public:
  GroupObject(std::weak_ptr<Model> model, std::string name);
  std::int32_t Count() override;
  // Raises 9 outside 1..Count.
  host::DrawingObjectPtr Item(std::int32_t& index) override;
  void Ungroup() override;

  std::int32_t Kind() const override;
  // The members' common layer; "0" when they differ or there are none.
  const host::String& LayerName() const override;
  Box Bounds(int depth) const override;
  double DistanceTo(Vec2 p, int depth) const override;

  const std::string& Name() const { return name_; }
  const std::vector<ObjectPtr>& Members() const { return members_; }
  std::vector<ObjectPtr>& MutableMembers() { return members_; }

 private:
  std::string name_;
  std::vector<ObjectPtr> members_;
  mutable host::String layerName_;  // what LayerName last found
};

// A block reference (INSERT, MINSERT): the block's pieces placed by the insert and,
// for pieces of a converted composite, by the map of the insert that held it.
class CompositeObject : public ObjectBase {
 public:
  // Shares the insert as EntityObject shares its entity.
  CompositeObject(std::weak_ptr<Model> model, std::shared_ptr<const dxf::Entity> insert,
                  Affine2 outer);
  // Raises 5 when the object is no longer in the drawing or its block is not defined.
  host::DrawingObjectPtr Convert() override;

  std::int32_t Kind() const override;
  const host::String& LayerName() const override;
  Box Bounds(int depth) const override;
  double DistanceTo(Vec2 p, int depth) const override;

  // New objects for the pieces, in block order, cell by cell, then the visible
  // attributes as text boxes. Pieces on layer "0" take the insert's layer.
  std::vector<ObjectPtr> Pieces(int depth = 0) const;
  const dxf::Entity& Entity() const { return *entity_; }
  const dxf::Insert& Insert() const { return dxf::Get<dxf::Insert>(entity_->data); }
  const Affine2& Outer() const { return outer_; }

 private:
  std::shared_ptr<const dxf::Entity> entity_;
  Affine2 outer_;
};

// While one lives, every composite expanded on this thread counts against one budget of
// pieces (Pieces raises 5 when it is spent). Range and distances open one; so does the
// symbol export.
class ExpansionScope {
 public:
  ExpansionScope();
  ~ExpansionScope();
  ExpansionScope(const ExpansionScope&) = delete;
  ExpansionScope& operator=(const ExpansionScope&) = delete;

 private:
  bool owner_;
};

// Room for the many objects of a drawing made one after the other, taken from the
// system in a few large blocks instead of one allocation each: allocating and first
// touching them one by one was the larger part of making them. A block goes back when
// the last object made in it has gone, so each object lives exactly as long as it would
// otherwise (a host that keeps one keeps its block). For a few objects it takes no
// block: each is made on its own, as always.
//
// The blocks that many objects need are mapped at once, and a thread of their own
// brings them in (with `alsoBringIn`, room the maker is about to fill as well) while
// the objects are made in the first.
//
// Each block also keeps `owner`, the owner of the entities the objects share
// (MakeListedObject): an object made in a block holds its entity through the block, and
// costs no count of its own on the owner.
class ObjectBlocks {
 public:
  // `objects`: how many are about to be made.
  ObjectBlocks(std::shared_ptr<const void> owner, std::size_t objects,
               std::span<std::byte> alsoBringIn = {});
  ~ObjectBlocks();
  ObjectBlocks(const ObjectBlocks&) = delete;
  ObjectBlocks& operator=(const ObjectBlocks&) = delete;

  struct Block;
  const std::shared_ptr<const void>& Owner() const { return owner_; }
  // The block with room for one more object of up to `bytes`; none when it is to be
  // made on its own.
  Block* BlockFor(std::size_t bytes);

 private:
  void Retire();
  std::byte* Room(std::size_t& size);

  struct Ahead;
  std::shared_ptr<const void> owner_;
  Block* block_ = nullptr;
  std::size_t left_;              // objects still to come, which size the next block
  std::unique_ptr<Ahead> ahead_;  // none for a drawing that one block holds
};

// The object for an entity as the DXF gives it (object coordinates, attribute XDATA).
ObjectPtr MakeObject(std::weak_ptr<Model> model, const dxf::Entity& entity);
// The same, sharing the entity where the object can (see EntityObject).
ObjectPtr MakeObject(std::weak_ptr<Model> model, std::shared_ptr<const dxf::Entity> entity);
// The same for an entity that the owner given to `blocks` keeps, shared with it.
ObjectPtr MakeListedObject(std::weak_ptr<Model> model, const dxf::Entity& entity,
                           ObjectBlocks& blocks);

}  // namespace engine
