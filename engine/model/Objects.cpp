#include "engine/model/Objects.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>

#include "engine/model/EntityShape.h"
#include "engine/model/EntityTransform.h"
#include "engine/model/Model.h"
#include "engine/model/XData.h"
#include "platform/Strings.h"

namespace engine {
namespace {

// Deeper than any real drawing nests its blocks; a block that contains itself stops here
// instead of exhausting the stack.
constexpr int kMaxNesting = 64;
// An insert's columns × rows beyond this is a damaged file, not a drawing.
constexpr long kMaxCells = 100000;

// Pieces one measurement or export may make while it expands nested blocks: blocks
// that insert each other many times over multiply, and a crafted file would otherwise
// keep the engine busy for hours.
constexpr long kMaxExpandedPieces = 200000;
thread_local bool expanding = false;
thread_local long expansionLeft = 0;

[[noreturn]] void Raise(std::int32_t number, const host::String& description) {
  throw host::HostError(number, kDrawingErrorSource, description);
}

[[noreturn]] void RaiseNoGeometry() {
  Raise(platform::kErrInvalidArgument, u"The object has no geometry");
}

class ObjectGeometry : public host::IGeometry {
 public:
  explicit ObjectGeometry(ObjectPtr owner) : owner_(std::move(owner)) {}

  void GetEndPoints(double& x1, double& y1, double& x2, double& y2) override {
    owner_->Enter(u"GetEndPoints");
    Vec2 a, b;
    if (!owner_->EndPoints(a, b)) host::RaiseNotSupported(kDrawingErrorSource);
    x1 = a.x;
    y1 = a.y;
    x2 = b.x;
    y2 = b.y;
  }

  double MinDistanceFromPoint(double& x, double& y, double& /*aux*/) override {
    owner_->Enter(u"MinDistanceFromPoint");
    const double d = owner_->DistanceTo({x, y});
    if (std::isinf(d)) RaiseNoGeometry();
    return d;
  }

 private:
  ObjectPtr owner_;
};

// Kinds measured from the entity itself in about the time a query takes anyway and
// without allocating, so not worth keeping a shape for; MTEXT boxes keep their corners
// instead (MTextBoxObject).
bool MeasuredWhenAsked(const dxf::EntityData& data) {
  return dxf::Holds<dxf::Line>(data) || dxf::Holds<dxf::Point>(data) ||
         dxf::Holds<dxf::Arc>(data) || dxf::Holds<dxf::Circle>(data) ||
         dxf::Holds<dxf::Ellipse>(data) || dxf::Holds<dxf::Polyline>(data) ||
         dxf::Holds<dxf::Text>(data) || dxf::Holds<dxf::MText>(data);
}

// Hands out the room of one block of ObjectBlocks; what it gives back is only counted.
template <typename T>
struct InBlock {
  using value_type = T;
  explicit InBlock(ObjectBlocks::Block* b) noexcept : block(b) {}
  template <typename U>
  InBlock(const InBlock<U>& other) noexcept : block(other.block) {}
  T* allocate(std::size_t n);
  void deallocate(T* /*p*/, std::size_t /*n*/) noexcept;
  friend bool operator==(const InBlock& a, const InBlock& b) { return a.block == b.block; }

  ObjectBlocks::Block* block;
};

// More than the object itself: the shared count made with it, and its alignment.
constexpr std::size_t kSharedCountRoom = 64;

// An entity as an object is to share it: with its own share, or one that the owner given
// to the object's ObjectBlocks keeps (`listed`), whose share is taken only for an object
// made on its own; in a block, the block keeps the owner.
class EntityShare {
 public:
  EntityShare(std::shared_ptr<const dxf::Entity> share) : share_(std::move(share)) {}
  explicit EntityShare(const dxf::Entity& listed) : listed_(&listed) {}

  const dxf::Entity& operator*() const { return listed_ ? *listed_ : *share_; }
  const dxf::Entity* operator->() const { return &**this; }
  std::shared_ptr<const dxf::Entity> For(const ObjectBlocks* blocks, bool inBlock) && {
    if (!listed_) return std::move(share_);
    // Owning nothing, in a block: the entity lives as long as the block.
    if (inBlock)
      return std::shared_ptr<const dxf::Entity>(std::shared_ptr<const dxf::Entity>(), listed_);
    return std::shared_ptr<const dxf::Entity>(blocks->Owner(), listed_);
  }

 private:
  std::shared_ptr<const dxf::Entity> share_;
  const dxf::Entity* listed_ = nullptr;
};

template <typename T, typename... More>
std::shared_ptr<T> New(ObjectBlocks* blocks, std::weak_ptr<Model> model, EntityShare entity,
                       More&&... more) {
  if (blocks) {
    if (auto* block = blocks->BlockFor(sizeof(T) + kSharedCountRoom)) {
      return std::allocate_shared<T>(InBlock<T>(block), std::move(model),
                                     std::move(entity).For(blocks, true),
                                     std::forward<More>(more)...);
    }
  }
  return std::make_shared<T>(std::move(model), std::move(entity).For(blocks, false),
                             std::forward<More>(more)...);
}

// The model's reference is taken by value and handed on: each object made costs one
// count on the model's control block, not three.
ObjectPtr MakeWorldObject(std::weak_ptr<Model> model, EntityShare entity,
                          ObjectBlocks* blocks = nullptr) {
  if (dxf::Holds<dxf::Line>(entity->data)) {
    return New<LineObject>(blocks, std::move(model), std::move(entity));
  }
  if (dxf::Holds<dxf::Point>(entity->data)) {
    return New<PointObject>(blocks, std::move(model), std::move(entity));
  }
  if (dxf::Holds<dxf::Text>(entity->data)) {
    return New<TextBoxObject>(blocks, std::move(model), std::move(entity));
  }
  if (dxf::Holds<dxf::MText>(entity->data)) {
    return New<MTextBoxObject>(blocks, std::move(model), std::move(entity));
  }
  if (!MeasuredWhenAsked(entity->data)) {
    return New<ShapedObject>(blocks, std::move(model), std::move(entity));
  }
  return New<EntityObject>(blocks, std::move(model), std::move(entity));
}

ObjectPtr MakeWorldObject(std::weak_ptr<Model> model, dxf::Entity entity) {
  return MakeWorldObject(std::move(model), std::make_shared<const dxf::Entity>(std::move(entity)));
}

ObjectPtr MakePlacedObject(std::weak_ptr<Model> model, PlacedEntity placed) {
  if (dxf::Holds<dxf::Insert>(placed.entity.data)) {
    return std::make_shared<CompositeObject>(
        std::move(model), std::make_shared<const dxf::Entity>(std::move(placed.entity)),
        placed.outer);
  }
  return MakeWorldObject(std::move(model), std::move(placed.entity));
}

// The entity without the XDATA that became the object's attribute sets; the very one
// given when it carries none, so that it stays shared.
std::shared_ptr<const dxf::Entity> TakeAttributeSets(std::shared_ptr<const dxf::Entity> entity,
                                                     ObjectBase& object) {
  if (entity->common.xdata.empty()) return entity;
  std::vector<dxf::XDataApp> rest = entity->common.xdata;
  LoadAttributeSets(rest, object.Sets());
  if (rest.size() == entity->common.xdata.size()) return entity;
  dxf::Entity own = *entity;
  own.common.xdata = std::move(rest);
  return std::make_shared<const dxf::Entity>(std::move(own));
}

// The host's form of a layer name, made once for each name the process meets and kept
// for it: every walk of a selection asks every object its layer, and a drawing has
// few layers. The last names this thread asked for are found without the lock.
// The first names met are also numbered, so that an object can keep its layer's number
// and find the name again without comparing text.
struct HostName {
  const host::String* name = nullptr;
  std::uint32_t number = 0;  // 0: none
};
constexpr std::uint32_t kNumberedNames = 1u << 16;
std::atomic<const host::String*> numberedNames[kNumberedNames];

HostName HostLayerName(const std::string& layer) {
  struct Recent {
    std::string layer;
    HostName name;
  };
  constexpr std::size_t kRecent = 4;
  thread_local std::array<Recent, kRecent> recent;
  thread_local std::size_t replace = 0;
  for (const Recent& r : recent) {
    if (r.name.name && r.layer == layer) return r.name;
  }
  struct Kept {
    std::unique_ptr<host::String> name;
    std::uint32_t number = 0;
  };
  static std::mutex mutex;
  static std::uint32_t numbered = 0;
  // Never freed, and reachable for the leak checker: the names outlive every object.
  static auto* const names = new std::unordered_map<std::string, Kept>();
  HostName found;
  {
    const std::lock_guard lock(mutex);
    auto& kept = (*names)[layer];
    if (!kept.name) {
      kept.name = std::make_unique<host::String>(platform::FromUtf8(layer));
      if (numbered + 1 < kNumberedNames) {
        kept.number = ++numbered;
        numberedNames[kept.number].store(kept.name.get(), std::memory_order_release);
      }
    }
    found = {kept.name.get(), kept.number};
  }
  recent[replace] = {layer, found};
  replace = (replace + 1) % kRecent;
  return found;
}

// The type codes of entity kinds; an entity object keeps the place of its own.
constexpr std::int32_t kKinds[] = {LineType,   PointType,   TextBoxType,    ArcType,
                                   CircleType, EllipseType, PolylineType,   SplineType,
                                   SolidType,  HatchType,   ConvertibleType};

std::uint8_t KindIndex(const dxf::EntityData& data) {
  const std::int32_t kind = dxf::Visit(
      [](const auto& e) -> std::int32_t {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, dxf::Line>) return LineType;
        if constexpr (std::is_same_v<T, dxf::Point>) return PointType;
        if constexpr (std::is_same_v<T, dxf::Text> || std::is_same_v<T, dxf::MText>) {
          return TextBoxType;
        }
        if constexpr (std::is_same_v<T, dxf::Arc>) return ArcType;
        if constexpr (std::is_same_v<T, dxf::Circle>) return CircleType;
        if constexpr (std::is_same_v<T, dxf::Ellipse>) return EllipseType;
        if constexpr (std::is_same_v<T, dxf::Polyline>) return PolylineType;
        if constexpr (std::is_same_v<T, dxf::Spline>) return SplineType;
        if constexpr (std::is_same_v<T, dxf::Solid>) return SolidType;
        if constexpr (std::is_same_v<T, dxf::Hatch>) return HatchType;
        return ConvertibleType;
      },
      data);
  return static_cast<std::uint8_t>(std::find(std::begin(kKinds), std::end(kKinds), kind) -
                                   std::begin(kKinds));
}

}  // namespace

ExpansionScope::ExpansionScope() : owner_(!expanding) {
  if (owner_) {
    expanding = true;
    expansionLeft = kMaxExpandedPieces;
  }
}

ExpansionScope::~ExpansionScope() {
  if (owner_) expanding = false;
}

// ---- ObjectBase ----

ObjectBase::ObjectBase(std::weak_ptr<Model> model) : model_(std::move(model)) {}

ObjectBase::Extras& ObjectBase::OwnExtras() {
  static_assert(sizeof(Extras) <= 24, "the heap's block for it grows past 32 bytes");
  if (!extras_) extras_ = std::make_unique<Extras>();
  return *extras_;
}

engine::AttributeSets& ObjectBase::OwnSets() { return OwnExtras().sets; }

const engine::AttributeSets& ObjectBase::Sets() const {
  if (extras_) return extras_->sets;
  static const engine::AttributeSets none;
  return none;
}

void ObjectBase::PlaceIn(const std::shared_ptr<GroupObject>& group) {
  topLevel_ = false;
  auto& parent = OwnExtras().parent;
  if (!parent) parent = std::make_unique<std::weak_ptr<GroupObject>>();
  *parent = group;
}

void ObjectBase::EnterChecked(std::u16string_view operation, const host::String* setName) const {
  FaultContext{model_, this}.Check(operation, FaultLevel::Object, setName);
}

// Every walk of a selection asks every object its type and layer: what the object keeps
// answers without a second virtual call.
std::int32_t ObjectBase::Type() {
  Enter(u"Type");
  if (kindIndex_ != kNoKindIndex) return kKinds[kindIndex_];
  return Kind();
}

const host::String& ObjectBase::Layer() {
  Enter(u"Layer");
  if (const std::uint32_t number = layerNumber_.load(std::memory_order_acquire)) {
    return *numberedNames[number].load(std::memory_order_acquire);
  }
  return LayerName();
}

bool ObjectBase::BoundsKnownAhead(Box& box) const {
  // A line or a point is measured in a few comparisons, sooner than the model is asked
  // (which takes a count up and down on it): the model keeps no box for them ahead.
  if (kindIndex_ != kNoKindIndex) {
    const std::int32_t kind = kKinds[kindIndex_];
    if (kind == LineType || kind == PointType) return false;
  }
  const dxf::Entity* entity = PlainEntity();
  if (entity == nullptr) return false;
  const auto model = model_.lock();
  return model && model->KnownBounds(entity, box);
}

void ObjectBase::Range(double& xmin, double& ymin, double& xmax, double& ymax) {
  Enter(u"Range");
  Box box;
  if (!BoundsKnownAhead(box)) box = Bounds();
  if (box.Empty()) RaiseNoGeometry();
  xmin = box.xmin;
  ymin = box.ymin;
  xmax = box.xmax;
  ymax = box.ymax;
}

host::GeometryPtr ObjectBase::GetGeometry() {
  Enter(u"GetGeometry");
  return std::make_shared<ObjectGeometry>(shared_from_this());
}

host::DrawingObjectPtr ObjectBase::Convert() {
  Enter(u"Convert");
  host::RaiseNotSupported(kDrawingErrorSource);
}

host::VBool ObjectBase::IsAttributeSetPresent(const host::String& setName) {
  Enter(u"IsAttributeSetPresent", &setName);
  return host::ToVBool(Sets().Find(setName) != nullptr);
}

host::AttributeSetsPtr ObjectBase::AttributeSets() {
  Enter(u"AttributeSets");
  // Keeps the object: the sets live as long as someone holds them.
  return OwnSets().Whole(*this);
}

host::AttributeSetPtr ObjectBase::AttributeSets(const host::String& setName) {
  Enter(u"AttributeSets", &setName);
  return Sets().Get(*this, setName);
}

std::int32_t ObjectBase::Count() {
  Enter(u"Count");
  host::RaiseNotSupported(kDrawingErrorSource);
}

host::DrawingObjectPtr ObjectBase::Item(std::int32_t& /*index*/) {
  Enter(u"Item");
  host::RaiseNotSupported(kDrawingErrorSource);
}

void ObjectBase::Ungroup() {
  Enter(u"Ungroup");
  host::RaiseNotSupported(kDrawingErrorSource);
}

double ObjectBase::x() {
  Enter(u"x");
  host::RaiseNotSupported(kDrawingErrorSource);
}

double ObjectBase::y() {
  Enter(u"y");
  host::RaiseNotSupported(kDrawingErrorSource);
}

void ObjectBase::GetOrigin(double& /*x*/, double& /*y*/, double& /*z*/) {
  Enter(u"GetOrigin");
  host::RaiseNotSupported(kDrawingErrorSource);
}

host::String ObjectBase::Text() {
  Enter(u"Text");
  host::RaiseNotSupported(kDrawingErrorSource);
}

bool ObjectBase::EndPoints(Vec2& /*first*/, Vec2& /*second*/) const { return false; }

bool ObjectBase::InDrawing() const {
  if (topLevel_) return true;
  const auto parent = Parent();
  return parent && parent->InDrawing();
}

void ObjectBase::ReplaceWith(const std::vector<ObjectPtr>& replacements) {
  const auto model = OwnerModel();
  const auto self = shared_from_this();
  if (const auto parent = Parent()) {
    auto& members = parent->MutableMembers();
    const auto at = std::find(members.begin(), members.end(), self);
    if (at != members.end()) {
      members.insert(members.erase(at), replacements.begin(), replacements.end());
      for (const auto& r : replacements) r->PlaceIn(parent);
    }
  } else if (model && TopLevel()) {
    auto& objects = model->MutableObjects();
    const auto at = std::find_if(objects.begin(), objects.end(),
                                 [&](const host::DrawingObjectPtr& o) { return o.get() == this; });
    if (at != objects.end()) {
      objects.insert(objects.erase(at), replacements.begin(), replacements.end());
      for (const auto& r : replacements) r->PlaceAtTop();
    }
  }
  Detach();
  if (model) model->Deselect(this);
}

// ---- EntityObject ----

EntityObject::EntityObject(std::weak_ptr<Model> model, std::shared_ptr<const dxf::Entity> entity)
    : ObjectBase(std::move(model)),
      // Nearly every entity carries no XDATA: handed on without a call.
      entity_(entity->common.xdata.empty() ? std::move(entity)
                                           : TakeAttributeSets(std::move(entity), *this)) {
  kindIndex_ = KindIndex(entity_->data);
}

const Shape& EntityObject::Measured() const {
  // One shape per thread, refilled: measuring a line allocates nothing after the first.
  thread_local Shape scratch;
  scratch.points.clear();
  scratch.segments.clear();
  scratch.arcs.clear();
  scratch.ellipses.clear();
  scratch.splines.clear();
  scratch.areas.clear();
  AddEntityShape(*entity_, scratch);
  return scratch;
}

std::int32_t EntityObject::Kind() const { return kKinds[kindIndex_]; }

const host::String& EntityObject::LayerName() const {
  // Every walk of a selection asks every object its layer: looked up once per object.
  if (const std::uint32_t number = layerNumber_.load(std::memory_order_acquire)) {
    return *numberedNames[number].load(std::memory_order_acquire);
  }
  const HostName found = HostLayerName(entity_->common.layer);
  layerNumber_.store(found.number, std::memory_order_release);
  return *found.name;
}

Box EntityObject::Bounds(int /*depth*/) const {
  if (const auto box = PlainBounds(*entity_)) return *box;
  return engine::Bounds(Measured());
}

double EntityObject::DistanceTo(Vec2 p, int /*depth*/) const {
  return engine::DistanceTo(Measured(), p);
}

ShapedObject::ShapedObject(std::weak_ptr<Model> model, std::shared_ptr<const dxf::Entity> entity)
    : EntityObject(std::move(model), std::move(entity)), shape_(EntityShape(Entity())) {}

Box ShapedObject::Bounds(int /*depth*/) const { return engine::Bounds(shape_); }

double ShapedObject::DistanceTo(Vec2 p, int /*depth*/) const {
  return engine::DistanceTo(shape_, p);
}

bool LineObject::EndPoints(Vec2& first, Vec2& second) const {
  const auto& line = dxf::Get<dxf::Line>(Data());
  first = XY(line.start);
  second = XY(line.end);
  return true;
}

double PointObject::x() {
  Enter(u"x");
  return dxf::Get<dxf::Point>(Data()).position.x;
}

double PointObject::y() {
  Enter(u"y");
  return dxf::Get<dxf::Point>(Data()).position.y;
}

std::array<Vec2, 4> TextBoxObject::Corners() const { return TextBox(Data()); }

Box TextBoxObject::Bounds(int /*depth*/) const { return BoxBounds(Corners()); }

double TextBoxObject::DistanceTo(Vec2 p, int /*depth*/) const {
  return DistanceToBox(Corners(), p);
}

MTextBoxObject::MTextBoxObject(std::weak_ptr<Model> model,
                               std::shared_ptr<const dxf::Entity> entity)
    : TextBoxObject(std::move(model), std::move(entity)), corners_(TextBox(Data())) {}

void TextBoxObject::GetOrigin(double& x, double& y, double& z) {
  Enter(u"GetOrigin");
  const dxf::Vec3 origin = dxf::Holds<dxf::Text>(Data()) ? TextOrigin(dxf::Get<dxf::Text>(Data()))
                                                         : dxf::Get<dxf::MText>(Data()).insert;
  x = origin.x;
  y = origin.y;
  z = origin.z;
}

host::String TextBoxObject::Text() {
  Enter(u"Text");
  if (const auto* text = dxf::GetIf<dxf::Text>(&Data())) {
    return platform::FromUtf8(ShownText(*text));
  }
  return platform::FromUtf8(dxf::Get<dxf::MText>(Data()).plainText);
}

// ---- GroupObject ----

GroupObject::GroupObject(std::weak_ptr<Model> model, std::string name)
    : ObjectBase(std::move(model)), name_(std::move(name)) {}

std::int32_t GroupObject::Count() {
  Enter(u"Count");
  return static_cast<std::int32_t>(members_.size());
}

host::DrawingObjectPtr GroupObject::Item(std::int32_t& index) {
  Enter(u"Item");
  if (index < 1 || index > static_cast<std::int32_t>(members_.size())) {
    Raise(platform::kErrSubscriptOutOfRange, u"Subscript out of range");
  }
  return members_[static_cast<std::size_t>(index - 1)];
}

void GroupObject::Ungroup() {
  Enter(u"Ungroup");
  if (!InDrawing()) Raise(platform::kErrInvalidArgument, u"The group is not in the drawing");
  const std::vector<ObjectPtr> members = std::move(members_);
  members_.clear();
  ReplaceWith(members);
}

std::int32_t GroupObject::Kind() const { return GroupType; }

const host::String& GroupObject::LayerName() const {
  layerName_ = u"0";
  if (members_.empty()) return layerName_;
  const host::String first = members_.front()->LayerName();
  for (const auto& m : members_) {
    if (m->LayerName() != first) return layerName_;
  }
  layerName_ = first;
  return layerName_;
}

Box GroupObject::Bounds(int depth) const {
  Box box;
  for (const auto& m : members_) box.Add(m->Bounds(depth));
  return box;
}

double GroupObject::DistanceTo(Vec2 p, int depth) const {
  double best = std::numeric_limits<double>::infinity();
  for (const auto& m : members_) best = std::min(best, m->DistanceTo(p, depth));
  return best;
}

// ---- CompositeObject ----

CompositeObject::CompositeObject(std::weak_ptr<Model> model,
                                 std::shared_ptr<const dxf::Entity> insert, Affine2 outer)
    : ObjectBase(std::move(model)),
      entity_(TakeAttributeSets(std::move(insert), *this)),
      outer_(outer) {}

host::DrawingObjectPtr CompositeObject::Convert() {
  Enter(u"Convert");
  if (!InDrawing()) Raise(platform::kErrInvalidArgument, u"The object is not in the drawing");
  const auto pieces = Pieces();
  auto group = std::make_shared<GroupObject>(model_, std::string());
  group->Sets().CopyFrom(Sets());
  for (const auto& piece : pieces) {
    piece->PlaceIn(group);
    group->MutableMembers().push_back(piece);
  }
  ReplaceWith({group});
  return group;
}

std::int32_t CompositeObject::Kind() const { return ConvertibleType; }

const host::String& CompositeObject::LayerName() const {
  return *HostLayerName(entity_->common.layer).name;
}

Box CompositeObject::Bounds(int depth) const {
  const ExpansionScope scope;
  Box box;
  for (const auto& piece : Pieces(depth)) box.Add(piece->Bounds(depth + 1));
  return box;
}

double CompositeObject::DistanceTo(Vec2 p, int depth) const {
  const ExpansionScope scope;
  double best = std::numeric_limits<double>::infinity();
  for (const auto& piece : Pieces(depth)) best = std::min(best, piece->DistanceTo(p, depth + 1));
  return best;
}

std::vector<ObjectPtr> CompositeObject::Pieces(int depth) const {
  if (depth > kMaxNesting) {
    Raise(platform::kErrInvalidArgument, u"Blocks nest too deep (a block that contains itself?)");
  }
  const auto model = OwnerModel();
  if (!model) Raise(platform::kErrInvalidArgument, u"The drawing is closed");
  const dxf::Insert& insert = Insert();
  const dxf::Block* block = model->FindBlock(insert.block);
  if (!block) {
    Raise(platform::kErrInvalidArgument,
          u"The block \"" + platform::FromUtf8(insert.block) + u"\" is not defined");
  }
  const long columns = std::max(1, insert.columns), rows = std::max(1, insert.rows);
  if (columns * rows > kMaxCells) {
    Raise(platform::kErrInvalidArgument, u"The insert has too many columns and rows");
  }
  const long count = columns * rows * static_cast<long>(block->entities.size()) +
                     static_cast<long>(insert.attributes.size());
  if (expanding) expansionLeft -= count;
  if (count > kMaxExpandedPieces || (expanding && expansionLeft < 0)) {
    Raise(platform::kErrInvalidArgument, u"The blocks of this insert expand into too many pieces");
  }
  // Block entities on layer "0" are drawn on the layer of the insert.
  const std::string& layer = entity_->common.layer;
  std::vector<ObjectPtr> pieces;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const Affine2 cell = outer_ * InsertCellTransform(insert, block->base, column, row);
      for (const auto& e : block->entities) {
        if (const auto* text = dxf::GetIf<dxf::Text>(&e.data)) {
          // Attribute definitions are templates; the insert's attributes are drawn.
          if (text->isAttributeDefinition) continue;
        }
        dxf::Entity copy = e;
        if (copy.common.layer == "0") copy.common.layer = layer;
        PlacedEntity placed = WorldEntity(copy);
        if (dxf::Holds<dxf::Insert>(placed.entity.data)) {
          pieces.push_back(std::make_shared<CompositeObject>(
              model_, std::make_shared<const dxf::Entity>(std::move(placed.entity)),
              cell * placed.outer));
        } else {
          pieces.push_back(MakeWorldObject(model_, TransformedEntity(placed.entity, cell)));
        }
      }
    }
  }
  for (std::size_t i = 0; i < insert.attributes.size(); ++i) {
    const dxf::Text& attribute = insert.attributes[i];
    if (attribute.invisible) continue;
    dxf::Entity text;
    if (i < insert.attributeCommon.size()) {
      text.common = insert.attributeCommon[i];
    } else {
      text.common.layer = layer;
    }
    // An attribute lies in the insert's plane, which the insert was brought into the
    // world with.
    text.common.extrusion = {0, 0, 1};
    dxf::Text placed = TransformedText(attribute, outer_);
    placed.isAttribute = true;
    text.data = std::move(placed);
    pieces.push_back(MakeWorldObject(model_, std::move(text)));
  }
  return pieces;
}

ObjectPtr MakeObject(std::weak_ptr<Model> model, const dxf::Entity& entity) {
  return MakePlacedObject(std::move(model), WorldEntity(entity));
}

namespace {

ObjectPtr MakeSharingObject(std::weak_ptr<Model> model, EntityShare entity, ObjectBlocks* blocks) {
  if (!InWorldPlane(*entity)) return MakePlacedObject(std::move(model), WorldEntity(*entity));
  if (dxf::Holds<dxf::Insert>(entity->data)) {
    return New<CompositeObject>(blocks, std::move(model), std::move(entity), Affine2{});
  }
  return MakeWorldObject(std::move(model), std::move(entity), blocks);
}

}  // namespace

ObjectPtr MakeObject(std::weak_ptr<Model> model, std::shared_ptr<const dxf::Entity> entity) {
  return MakeSharingObject(std::move(model), EntityShare(std::move(entity)), nullptr);
}

ObjectPtr MakeListedObject(std::weak_ptr<Model> model, const dxf::Entity& entity,
                           ObjectBlocks& blocks) {
  return MakeSharingObject(std::move(model), EntityShare(entity), &blocks);
}

// ---- ObjectBlocks ----

namespace {

// Fewer objects than this are made on their own: a block would be mostly empty.
constexpr std::size_t kObjectsForBlocks = 4096;
// The most room one block takes, and what an object of a drawing usually takes in it.
constexpr std::size_t kBlockBytes = std::size_t{2} << 20;
constexpr std::size_t kTypicalBytes = 96;
// A block's count starts here, more than it can ever hold objects.
constexpr std::size_t kPrepaid = std::numeric_limits<std::size_t>::max() / 2;

}  // namespace

// The header at the start of its own room.
struct ObjectBlocks::Block {
  // Counts down once for every object made in the block when its room is given back;
  // it starts at kPrepaid, so that the maker needs no atomic step for each object it
  // makes, and takes off what it did not make when it is done with the block. Whoever
  // brings it to zero frees the block.
  std::atomic<std::size_t> holds{kPrepaid};
  std::shared_ptr<const void> owner;  // of the entities its objects share
  std::size_t made = 0;
  std::size_t size = 0;  // of the block, header included
  std::byte* next;
  std::byte* end;

  void* Take(std::size_t bytes, std::size_t alignment) {
    const auto at = (reinterpret_cast<std::uintptr_t>(next) + alignment - 1) & ~(alignment - 1);
    auto* taken = reinterpret_cast<std::byte*>(at);
    if (taken + bytes > end) throw std::bad_alloc();  // BlockFor leaves more room
    next = taken + bytes;
    ++made;
    return taken;
  }
  void Release(std::size_t count) noexcept {
    if (holds.fetch_sub(count, std::memory_order_acq_rel) == count) {
      const std::size_t room = size;
      this->~Block();
      ::munmap(this, room);
    }
  }
};

template <typename T>
T* InBlock<T>::allocate(std::size_t n) {
  return static_cast<T*>(block->Take(n * sizeof(T), alignof(T)));
}

template <typename T>
void InBlock<T>::deallocate(T* /*p*/, std::size_t /*n*/) noexcept {
  block->Release(1);
}

namespace {

std::size_t PageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

std::byte* PageAfter(std::byte* at) {
  const std::size_t page = PageSize();
  return reinterpret_cast<std::byte*>((reinterpret_cast<std::uintptr_t>(at) + page - 1) &
                                      ~(page - 1));
}

// Page by page, each first touch stops the thread in the kernel; this brings whole pages
// in at once. Where the system cannot, they come in as they are touched.
void BringIn(std::byte* first, std::byte* last) {
  if (first < last) ::madvise(first, static_cast<std::size_t>(last - first), MADV_POPULATE_WRITE);
}

}  // namespace

struct ObjectBlocks::Ahead {
  std::byte* room = nullptr;  // `blocks` blocks of kBlockBytes, mapped at once
  std::size_t blocks = 0;
  std::size_t taken = 0;  // blocks handed out
  // The block the maker is filling: the bringer skips those it has reached.
  std::atomic<std::size_t> reached{0};
  std::atomic<bool> stop{false};
  std::thread bringer;
};

ObjectBlocks::ObjectBlocks(std::shared_ptr<const void> owner, std::size_t objects,
                           std::span<std::byte> alsoBringIn)
    : owner_(std::move(owner)), left_(objects) {
#if defined(__SANITIZE_ADDRESS__)
  // The address checker sees only the allocations it makes: each object on its own.
  left_ = 0;
#endif
  if (left_ < kObjectsForBlocks) left_ = 0;
  const std::size_t perBlock = (kBlockBytes - sizeof(Block)) / kTypicalBytes;
  const std::size_t blocks = (left_ + perBlock - 1) / perBlock;
  if (blocks < 2) return;
  void* room = ::mmap(nullptr, blocks * kBlockBytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) return;
  ahead_ = std::make_unique<Ahead>();
  ahead_->room = static_cast<std::byte*>(room);
  ahead_->blocks = blocks;
  // The other room in as many parts as there are blocks, each brought in before the
  // block it goes with: the maker fills the two side by side. The maker brings in the
  // first of each itself, as soon as it needs them.
  const std::uintptr_t page = PageSize();
  const auto begin = reinterpret_cast<std::uintptr_t>(alsoBringIn.data());
  const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
  const std::uintptr_t last = std::max(first, (begin + alsoBringIn.size()) & ~(page - 1));
  const std::uintptr_t part = ((last - first) / blocks + page - 1) & ~(page - 1);
  const auto bringInPart = [=](std::size_t b) {
    const std::uintptr_t from = std::min(last, first + b * part);
    const std::uintptr_t to = std::min(last, from + part);
    BringIn(reinterpret_cast<std::byte*>(from), reinterpret_cast<std::byte*>(to));
  };
  bringInPart(0);
  try {
    ahead_->bringer = std::thread([ahead = ahead_.get(), bringInPart] {
      for (std::size_t b = 1; b < ahead->blocks && !ahead->stop.load(std::memory_order_relaxed);
           ++b) {
        if (b <= ahead->reached.load(std::memory_order_relaxed)) continue;
        std::byte* block = ahead->room + b * kBlockBytes;
        BringIn(block, block + kBlockBytes);
        bringInPart(b);
      }
    });
  } catch (const std::system_error&) {
    // Without a thread, each block is brought in as it is needed.
  }
}

ObjectBlocks::~ObjectBlocks() {
  if (ahead_) {
    ahead_->stop.store(true, std::memory_order_relaxed);
    if (ahead_->bringer.joinable()) ahead_->bringer.join();
  }
  Retire();
  if (ahead_ && ahead_->taken < ahead_->blocks) {
    ::munmap(ahead_->room + ahead_->taken * kBlockBytes,
             (ahead_->blocks - ahead_->taken) * kBlockBytes);
  }
}

void ObjectBlocks::Retire() {
  if (!block_) return;
  // What the block did not use goes back now (none while the bringer may still be at it).
  std::byte* unused = PageAfter(block_->next);
  if (unused < block_->end && !(ahead_ && ahead_->bringer.joinable())) {
    ::munmap(unused, static_cast<std::size_t>(block_->end - unused));
    block_->end = unused;
    block_->size = static_cast<std::size_t>(unused - reinterpret_cast<std::byte*>(block_));
  }
  block_->Release(kPrepaid - block_->made);
  block_ = nullptr;
}

// A block's room: the next of those mapped ahead, or one mapped now for the objects still
// to come, as far as one block goes.
std::byte* ObjectBlocks::Room(std::size_t& size) {
  if (ahead_ && ahead_->taken < ahead_->blocks) {
    const std::size_t b = ahead_->taken++;
    ahead_->reached.store(b, std::memory_order_relaxed);
    std::byte* room = ahead_->room + b * kBlockBytes;
    size = kBlockBytes;
    if (b == 0 || !ahead_->bringer.joinable()) BringIn(room, room + size);
    return room;
  }
  const std::size_t page = PageSize();
  const std::size_t wanted = sizeof(Block) + std::max(left_, kObjectsForBlocks) * kTypicalBytes;
  size = (std::min(wanted, kBlockBytes) + page - 1) / page * page;
  void* room = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) return nullptr;
  BringIn(static_cast<std::byte*>(room), static_cast<std::byte*>(room) + size);
  return static_cast<std::byte*>(room);
}

ObjectBlocks::Block* ObjectBlocks::BlockFor(std::size_t bytes) {
  if (left_ == 0) return nullptr;
  if (!block_ || static_cast<std::size_t>(block_->end - block_->next) < bytes) {
    Retire();
    std::size_t size = 0;
    std::byte* room = Room(size);
    if (room == nullptr) {
      left_ = 0;
      return nullptr;
    }
    block_ = new (room) Block;
    block_->owner = owner_;
    block_->size = size;
    block_->next = room + sizeof(Block);
    block_->end = room + size;
  }
  --left_;
  return block_;
}

}  // namespace engine
