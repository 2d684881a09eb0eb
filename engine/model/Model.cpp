#include "engine/model/Model.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <mutex>
#include <unordered_set>

#include "engine/dxf/Threads.h"
#include "engine/model/Geometry.h"
#include "engine/model/Objects.h"
#include "engine/model/SelectSet.h"
#include "platform/Strings.h"

namespace engine {
namespace {

[[noreturn]] void RaiseInvalid(const host::String& description) {
  throw host::HostError(platform::kErrInvalidArgument, kDrawingErrorSource, description);
}

ObjectBase* EngineObject(const host::DrawingObjectPtr& object) {
  return dynamic_cast<ObjectBase*>(object.get());
}

void Collect(const ObjectPtr& object, std::vector<host::DrawingObjectPtr>& out) {
  out.push_back(object);
  if (const auto* group = dynamic_cast<const GroupObject*>(object.get())) {
    for (const auto& m : group->Members()) Collect(m, out);
  }
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// DXF table names are case-insensitive; an exact match wins.
template <typename T>
const T* FindByName(const std::vector<T>& items, std::string_view name) {
  for (const auto& item : items) {
    if (item.name == name) return &item;
  }
  for (const auto& item : items) {
    if (SameIgnoringAsciiCase(item.name, name)) return &item;
  }
  return nullptr;
}

// Below this many entities the ranges are worked out when asked: threads would cost
// more than they save.
constexpr std::size_t kEntitiesToMeasureAhead = 8192;
// Each thread measures at least this many objects.
constexpr std::size_t kObjectsPerThread = 4096;

// The place of `entity` among `entities`; their count when it is not one of them (an
// object's own entity, made apart from the drawing's).
std::size_t PlaceAmong(const std::vector<dxf::Entity>& entities, const dxf::Entity* entity) {
  const auto offset =
      reinterpret_cast<std::uintptr_t>(entity) - reinterpret_cast<std::uintptr_t>(entities.data());
  const std::size_t index = offset / sizeof(dxf::Entity);
  return index < entities.size() && offset % sizeof(dxf::Entity) == 0 ? index : entities.size();
}

// A line or a point is measured in a few comparisons when asked: the table keeps no room
// for them.
bool WorthMeasuringAhead(const dxf::Entity& entity) {
  return !std::holds_alternative<dxf::Line>(entity.data) &&
         !std::holds_alternative<dxf::Point>(entity.data);
}

}  // namespace

struct Model::BoundsAhead {
  // A box as four plain numbers: the table is made without touching it, and each thread
  // writes (and so brings in) only the part it measures.
  struct Slot {
    double xmin, ymin, xmax, ymax;
  };
  std::shared_ptr<const std::vector<dxf::Entity>> entities;
  // Set once the table is made (or found not worth making); looked at by every range,
  // so a plain flag rather than std::call_once, which sets up its call on each use.
  std::atomic<bool> measured{false};
  std::mutex measuring;
  // The entities worth measuring ahead have a slot each, in their order: bit i % 64 of
  // word i / 64 of hasSlot says whether entity i has one, and slotsBefore counts the
  // slots of the words before.
  std::unique_ptr<std::uint64_t[]> hasSlot;
  std::unique_ptr<std::size_t[]> slotsBefore;
  std::unique_ptr<Slot[]> boxes;          // none when nothing was measured ahead
  std::unique_ptr<std::uint8_t[]> known;  // 1 where a slot holds its entity's object's box

  static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
  std::size_t SlotOf(std::size_t index) const {
    const std::uint64_t word = hasSlot[index / 64];
    const std::uint64_t bit = std::uint64_t{1} << (index % 64);
    if ((word & bit) == 0) return kNoSlot;
    return slotsBefore[index / 64] + static_cast<std::size_t>(std::popcount(word & (bit - 1)));
  }
};

std::shared_ptr<Model> Model::Create() {
  std::shared_ptr<Model> model(new Model());
  model->selection_ = std::make_shared<SelectSet>(model);
  model->sets_.push_back(model->selection_);
  return model;
}

Model::Model() = default;

Model::~Model() {
  InstallCallCheck(nullptr);
  // A selection held beyond the model keeps its objects, not a look at a list that goes.
  if (selection_.use_count() > 1) selection_->Materialise();
  // Objects outlive the model only as far as callers hold them; they must not believe
  // they are still placed in it.
  for (const auto& object : objects_) {
    if (auto* o = EngineObject(object)) o->Detach();
  }
}

void Model::MakeDeferredObjects() {
  if (!deferred_) return;
  // Taken out first: making them adds objects, which comes back here.
  const auto make = std::move(deferred_);
  deferred_ = nullptr;
  make(*this);
}

std::vector<host::DrawingObjectPtr> Model::AllObjects() {
  MakeDeferredObjects();
  std::vector<host::DrawingObjectPtr> all;
  for (const auto& object : objects_) {
    Collect(std::dynamic_pointer_cast<ObjectBase>(object), all);
  }
  return all;
}

host::DrawingObjectPtr Model::AddEntity(dxf::Entity entity) {
  return AddEntity(std::make_shared<const dxf::Entity>(std::move(entity)));
}

host::DrawingObjectPtr Model::AddEntity(std::shared_ptr<const dxf::Entity> entity) {
  MakeDeferredObjects();
  auto object = MakeObject(weak_from_this(), std::move(entity));
  object->PlaceAtTop();
  objects_.push_back(object);
  return object;
}

void Model::AddEntities(const std::shared_ptr<const std::vector<dxf::Entity>>& entities) {
  MakeDeferredObjects();
  // Grown by doubling, the list would keep up to twice the room it needs (a quarter
  // more on a large drawing), and hold both sizes while it moves.
  objects_.reserve(objects_.size() + entities->size());
  const std::weak_ptr<Model> self = weak_from_this();
  // The list's room is brought in with the objects' own.
  const std::span<std::byte> listRoom(
      reinterpret_cast<std::byte*>(objects_.data() + objects_.size()),
      (objects_.capacity() - objects_.size()) * sizeof(objects_[0]));
  // The objects share the owner of the list, pointing at their entities.
  ObjectBlocks blocks(entities, entities->size(), listRoom);
  for (const auto& entity : *entities) {
    auto object = MakeListedObject(self, entity, blocks);
    object->PlaceAtTop();
    objects_.push_back(std::move(object));
  }
}

host::DrawingObjectPtr Model::AddGroup(const std::vector<host::DrawingObjectPtr>& members,
                                       std::string name) {
  MakeDeferredObjects();
  std::unordered_set<const host::IDrawingObject*> seen;
  std::size_t first = objects_.size();
  for (const auto& member : members) {
    auto* object = EngineObject(member);
    if (!object || object->OwnerModel().get() != this || !object->TopLevel()) {
      RaiseInvalid(u"A group member must be an object at the top of this drawing");
    }
    if (!seen.insert(member.get()).second) RaiseInvalid(u"An object is given twice for a group");
    const auto at = std::find(objects_.begin(), objects_.end(), member);
    first = std::min(first, static_cast<std::size_t>(at - objects_.begin()));
  }
  selection_->Materialise();  // the members leave the list, the group joins it in the middle
  auto group = std::make_shared<GroupObject>(weak_from_this(), std::move(name));
  for (const auto& member : members) {
    auto object = std::dynamic_pointer_cast<ObjectBase>(member);
    object->PlaceIn(group);
    group->MutableMembers().push_back(object);
  }
  // No member stands before `first`, so taking them out leaves that place where it is.
  std::erase_if(objects_, [&](const host::DrawingObjectPtr& o) { return seen.contains(o.get()); });
  objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(std::min(first, objects_.size())),
                  group);
  group->PlaceAtTop();
  return group;
}

void Model::AddObject(const host::DrawingObjectPtr& object) {
  auto* o = EngineObject(object);
  if (!o || o->OwnerModel().get() != this || o->InDrawing() || o->Parent()) {
    RaiseInvalid(u"Only an object of this drawing that was taken out of it can be put back");
  }
  MakeDeferredObjects();
  o->PlaceAtTop();
  objects_.push_back(object);
}

void Model::Remove(const host::DrawingObjectPtr& object) {
  auto* o = EngineObject(object);
  if (!o || o->OwnerModel().get() != this || !o->InDrawing()) return;
  if (const auto parent = o->Parent()) {
    std::erase(parent->MutableMembers(), std::dynamic_pointer_cast<ObjectBase>(object));
  } else {
    selection_->Materialise();
    std::erase(objects_, object);
  }
  o->Detach();
  std::vector<host::DrawingObjectPtr> gone;
  Collect(std::dynamic_pointer_cast<ObjectBase>(object), gone);
  for (const auto& g : gone) Deselect(g.get());
}

bool Model::Contains(const host::DrawingObjectPtr& object) const {
  const auto* o = EngineObject(object);
  return o && o->OwnerModel().get() == this && o->InDrawing();
}

std::vector<host::DrawingObjectPtr>& Model::MutableObjects() {
  MakeDeferredObjects();
  // Whoever edits the list in place may do more than append to it.
  selection_->Materialise();
  return objects_;
}

const dxf::Layer* Model::FindLayer(std::string_view name) const {
  return FindByName(layers_, name);
}

std::vector<dxf::Block>& Model::Blocks() {
  if (sharedBlocks_) {
    blocks_ = *sharedBlocks_;
    sharedBlocks_.reset();
  }
  return blocks_;
}

const dxf::Block* Model::FindBlock(std::string_view name) const {
  return FindByName(Blocks(), name);
}

void Model::ShareEntities(std::shared_ptr<const std::vector<dxf::Entity>> entities) {
  boundsAhead_.reset();
  if (!entities || entities->size() < kEntitiesToMeasureAhead) return;
  boundsAhead_ = std::make_unique<BoundsAhead>();
  boundsAhead_->entities = std::move(entities);
}

bool Model::KnownBounds(const dxf::Entity* entity, Box& box) {
  if (!boundsAhead_) return false;
  BoundsAhead& ahead = *boundsAhead_;
  if (!ahead.measured.load(std::memory_order_acquire)) {
    const std::lock_guard lock(ahead.measuring);
    if (!ahead.measured.load(std::memory_order_relaxed)) {
      MeasureAhead(ahead);
      ahead.measured.store(true, std::memory_order_release);
    }
  }
  if (!ahead.boxes) return false;
  const std::size_t index = PlaceAmong(*ahead.entities, entity);
  if (index == ahead.entities->size()) return false;
  const std::size_t slot = ahead.SlotOf(index);
  if (slot == BoundsAhead::kNoSlot || !ahead.known[slot]) return false;
  const BoundsAhead::Slot& measured = ahead.boxes[slot];
  box = {measured.xmin, measured.ymin, measured.xmax, measured.ymax};
  return true;
}

// Every top-level object made for one of the shared entities is measured, by its own
// Bounds, so what a range answers is what it would have been. An object that shares an
// entity is of the kind the entity makes, so any other object for it measures the same.
void Model::MeasureAhead(BoundsAhead& ahead) {
  MakeDeferredObjects();
  const std::size_t count = objects_.size();
  const std::size_t threads = std::min<std::size_t>(dxf::ThreadsToUse(), count / kObjectsPerThread);
  if (threads < 2) return;
  const std::vector<dxf::Entity>& entities = *ahead.entities;
  const std::size_t words = (entities.size() + 63) / 64;
  try {
    ahead.hasSlot = std::make_unique_for_overwrite<std::uint64_t[]>(words);
    ahead.slotsBefore = std::make_unique_for_overwrite<std::size_t[]>(words);
  } catch (const std::bad_alloc&) {
    return;
  }
  dxf::RunInParts(threads, [&](std::size_t part) {
    for (std::size_t w = words * part / threads; w < words * (part + 1) / threads; ++w) {
      std::uint64_t bits = 0;
      const std::size_t first = w * 64, last = std::min(first + 64, entities.size());
      for (std::size_t i = first; i < last; ++i) {
        if (WorthMeasuringAhead(entities[i])) bits |= std::uint64_t{1} << (i - first);
      }
      ahead.hasSlot[w] = bits;
    }
  });
  std::size_t slots = 0;
  for (std::size_t w = 0; w < words; ++w) {
    ahead.slotsBefore[w] = slots;
    slots += static_cast<std::size_t>(std::popcount(ahead.hasSlot[w]));
  }
  if (slots == 0) return;
  try {
    ahead.boxes = std::make_unique_for_overwrite<BoundsAhead::Slot[]>(slots);
    ahead.known = std::make_unique<std::uint8_t[]>(slots);
  } catch (const std::bad_alloc&) {
    ahead.boxes.reset();
    return;
  }
  const auto measure = [&](std::size_t part) {
    const std::size_t begin = count * part / threads, end = count * (part + 1) / threads;
    for (std::size_t i = begin; i < end; ++i) {
      // The model holds its own engine's objects only (AddEntity, AddGroup, AddObject and
      // the engine's replacements put them there): no cast to look up for each.
      const auto* object = static_cast<const ObjectBase*>(objects_[i].get());
      const dxf::Entity* entity = object->PlainEntity();
      if (entity == nullptr) continue;
      const std::size_t index = PlaceAmong(entities, entity);
      if (index == entities.size()) continue;
      const std::size_t slot = ahead.SlotOf(index);
      if (slot == BoundsAhead::kNoSlot) continue;
      try {
        const Box box = object->Bounds();
        ahead.boxes[slot] = {box.xmin, box.ymin, box.xmax, box.ymax};
        ahead.known[slot] = 1;
      } catch (...) {
        // Left to be measured when asked, where its error belongs.
      }
    }
  };
  dxf::RunInParts(threads, measure);
}

std::shared_ptr<host::ISelectSet> Model::ActiveSelectSet() { return selection_; }

std::shared_ptr<SelectSet> Model::Selection() { return selection_; }

std::shared_ptr<SelectSet> Model::NewSelectSet() {
  std::erase_if(sets_, [](const std::weak_ptr<SelectSet>& s) { return s.expired(); });
  auto set = std::make_shared<SelectSet>(weak_from_this());
  sets_.push_back(set);
  return set;
}

void Model::SelectAll() {
  MakeDeferredObjects();
  // The top level holds each object once, and is the selection until it changes other
  // than at its end.
  selection_->ViewPrefix(objects_);
}

void Model::SelectWindow(double x1, double y1, double x2, double y2) {
  const double xmin = std::min(x1, x2), xmax = std::max(x1, x2);
  const double ymin = std::min(y1, y2), ymax = std::max(y1, y2);
  MakeDeferredObjects();
  selection_->Clear();
  for (const auto& object : objects_) {
    Box box;
    try {
      box = EngineObject(object)->Bounds();
    } catch (const host::HostError&) {
      continue;  // a composite of a missing block has no extent to lie inside
    }
    if (!box.Empty() && box.xmin >= xmin && box.xmax <= xmax && box.ymin >= ymin &&
        box.ymax <= ymax) {
      selection_->InsertDistinct(object);
    }
  }
}

void Model::SelectLayers(const std::vector<std::u16string>& layers) {
  MakeDeferredObjects();
  selection_->Clear();
  for (const auto& object : objects_) {
    const host::String& layer = EngineObject(object)->LayerName();
    if (std::find(layers.begin(), layers.end(), layer) != layers.end())
      selection_->InsertDistinct(object);
  }
}

void Model::ClearSelection() { selection_->Clear(); }

void Model::Deselect(const host::IDrawingObject* object) {
  for (const auto& weak : sets_) {
    if (const auto set = weak.lock()) set->Remove(object);
  }
}

}  // namespace engine
