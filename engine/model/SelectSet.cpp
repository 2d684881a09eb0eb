#include "engine/model/SelectSet.h"

#include <algorithm>
#include <utility>

#include "engine/model/FaultContext.h"
#include "engine/model/TypeCodes.h"

namespace engine {

class SelectSet::Enumerator : public host::ISelectSetEnumerator {
 public:
  explicit Enumerator(std::shared_ptr<SelectSet> set) : set_(std::move(set)) {}
  host::DrawingObjectPtr Next() override {
    set_->Check(u"Next");
    const host::DrawingObjectPtr* next = set_->After(position_, hint_);
    return next != nullptr ? *next : nullptr;
  }
  // The set holds the reference: the walk hands out its object, without touching the
  // count for every step.
  host::IDrawingObject* NextBorrowed(host::DrawingObjectPtr& /*held*/) override {
    set_->Check(u"Next");
    const host::DrawingObjectPtr* next = set_->After(position_, hint_);
    borrowed_ = next != nullptr ? next->get() : nullptr;
    return borrowed_;
  }
  host::DrawingObjectPtr Share(const host::DrawingObjectPtr& /*held*/) override {
    if (borrowed_ == nullptr) return nullptr;
    // Found under the sequence it was met by, unless it left the set and came back or
    // the set was made anew since: then by the object.
    const host::DrawingObjectPtr* last = set_->At(position_, hint_);
    return last != nullptr ? *last : set_->Member(borrowed_);
  }

 private:
  std::shared_ptr<SelectSet> set_;
  std::uint64_t position_ = 0;                // sequence number of the last object met
  std::size_t hint_ = 0;                      // where the next one stood when last looked for
  host::IDrawingObject* borrowed_ = nullptr;  // what NextBorrowed last returned
};

std::size_t SelectSet::MemberTable::Home(const void* key) const {
  // A drawing's objects are made one after another, so their addresses mostly rise in
  // the order they join a set: slots that follow the address fill the table front to
  // back instead of at random, which costs a cache miss per object. The address's high
  // bits folded in keep objects of heaps far apart from landing on the same slots.
  auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) >> 4;
  h ^= h >> 20;
  return static_cast<std::size_t>(h) & (slots_.size() - 1);
}

void SelectSet::MemberTable::Grow(std::size_t capacity) {
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(capacity));
  for (const Slot& slot : old) {
    if (slot.key == nullptr) continue;
    std::size_t i = Home(slot.key);
    while (slots_[i].key != nullptr) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = slot;
  }
}

void SelectSet::MemberTable::Reserve(std::size_t count) {
  std::size_t capacity = 16;
  while (capacity < 2 * count) capacity *= 2;
  if (capacity > slots_.size()) Grow(capacity);
}

bool SelectSet::MemberTable::Insert(const void* key, std::uint64_t sequence) {
  if (2 * (size_ + 1) > slots_.size()) Grow(std::max<std::size_t>(16, 2 * slots_.size()));
  std::size_t i = Home(key);
  for (; slots_[i].key != nullptr; i = (i + 1) & (slots_.size() - 1)) {
    if (slots_[i].key == key) return false;
  }
  slots_[i] = {key, sequence};
  ++size_;
  return true;
}

const std::uint64_t* SelectSet::MemberTable::Find(const void* key) const {
  if (size_ == 0 || key == nullptr) return nullptr;
  for (std::size_t i = Home(key); slots_[i].key != nullptr; i = (i + 1) & (slots_.size() - 1)) {
    if (slots_[i].key == key) return &slots_[i].sequence;
  }
  return nullptr;
}

void SelectSet::MemberTable::Erase(const void* key) {
  if (size_ == 0 || key == nullptr) return;
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = Home(key);
  while (slots_[hole].key != key) {
    if (slots_[hole].key == nullptr) return;
    hole = (hole + 1) & mask;
  }
  // Each slot after the hole, up to the next free one, moves into the hole unless its
  // home lies between the hole and it: so no look up ever stops short of its key.
  for (std::size_t next = (hole + 1) & mask; slots_[next].key != nullptr;
       next = (next + 1) & mask) {
    const std::size_t home = Home(slots_[next].key);
    const bool staysPut =
        hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (staysPut) continue;
    slots_[hole] = slots_[next];
    hole = next;
  }
  slots_[hole] = {};
  --size_;
}

void SelectSet::MemberTable::Clear() {
  std::fill(slots_.begin(), slots_.end(), Slot{});
  size_ = 0;
}

SelectSet::SelectSet(std::weak_ptr<Model> model) : model_(std::move(model)) {}

void SelectSet::CheckCalled(const char16_t* operation) {
  FaultContext{model_, static_cast<host::ISelectSet*>(this)}.Check(operation);
}

std::int32_t SelectSet::Count() {
  Check(u"Count");
  return static_cast<std::int32_t>(view_ != nullptr ? viewCount_ : entries_.size());
}

void SelectSet::Add(const host::DrawingObjectPtr& object) {
  Check(u"Add");
  if (!object) {
    throw host::HostError(platform::kErrObjectRequired, kDrawingErrorSource, u"Object required");
  }
  Insert(object);
}

void SelectSet::Insert(const host::DrawingObjectPtr& object) {
  Index();
  if (!members_.Insert(object.get(), nextSequence_)) return;
  entries_.push_back({nextSequence_++, object});
}

void SelectSet::InsertDistinct(const host::DrawingObjectPtr& object) {
  Materialise();
  entries_.push_back({nextSequence_++, object});
  indexed_ = false;
}

void SelectSet::Index() {
  Materialise();
  if (indexed_) return;
  members_.Clear();
  members_.Reserve(entries_.size());
  for (const Entry& e : entries_) members_.Insert(e.object.get(), e.sequence);
  indexed_ = true;
}

void SelectSet::ViewPrefix(const std::vector<host::DrawingObjectPtr>& objects) {
  Clear();
  view_ = &objects;
  viewCount_ = objects.size();
  viewBase_ = nextSequence_;
  nextSequence_ += viewCount_;
}

void SelectSet::MaterialiseView() {
  // Room first: should it fail, the set is still the view it was.
  entries_.reserve(viewCount_);
  for (std::size_t i = 0; i < viewCount_; ++i) entries_.push_back({viewBase_ + i, (*view_)[i]});
  view_ = nullptr;
  // The members' table is sized when it is first needed (Index).
  indexed_ = false;
}

host::SelectSetEnumeratorPtr SelectSet::NewEnum() {
  Check(u"NewEnum");
  return std::make_shared<Enumerator>(shared_from_this());
}

bool SelectSet::Contains(const host::IDrawingObject* object) {
  Index();
  return members_.Find(object) != nullptr;
}

void SelectSet::Remove(const host::IDrawingObject* object) {
  Index();
  const std::uint64_t* found = members_.Find(object);
  if (found == nullptr) return;
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), *found,
                                   [](const Entry& e, std::uint64_t s) { return e.sequence < s; });
  entries_.erase(at);
  members_.Erase(object);
}

void SelectSet::Clear() {
  // A view is let go as it is: an empty set is the same whatever it was before.
  view_ = nullptr;
  entries_.clear();
  members_.Clear();
  indexed_ = true;
}

std::vector<host::DrawingObjectPtr> SelectSet::Items() {
  Materialise();
  std::vector<host::DrawingObjectPtr> items;
  for (const auto& e : entries_) items.push_back(e.object);
  return items;
}

// A walk's caller asks each object about itself (its type, layer, range) as soon as it
// has it, and the objects lie apart on the heap: the one this many places on is fetched
// meanwhile, so its memory is there when the walk comes to it.
constexpr std::size_t kFetchAhead = 8;

inline const host::DrawingObjectPtr* SelectSet::StepInView(std::size_t at, std::uint64_t& sequence,
                                                           std::size_t& hint) const {
  sequence = viewBase_ + at;
  hint = at + 1;
  if (at + kFetchAhead < viewCount_) __builtin_prefetch((*view_)[at + kFetchAhead].get());
  return &(*view_)[at];
}

inline const host::DrawingObjectPtr* SelectSet::After(std::uint64_t& sequence,
                                                      std::size_t& hint) const {
  // A walk of a whole drawing that nothing disturbed: the next object stands at the
  // hint. Small enough to be worked into every step of a walk.
  if (view_ != nullptr && hint < viewCount_ && sequence + 1 == viewBase_ + hint) {
    return StepInView(hint, sequence, hint);
  }
  return Search(sequence, hint);
}

const host::DrawingObjectPtr* SelectSet::Search(std::uint64_t& sequence, std::size_t& hint) const {
  if (view_ != nullptr) {
    // Object i of a view stands under sequence viewBase_ + i: the place is worked out.
    std::size_t at = 0;
    if (sequence >= viewBase_) {
      at = static_cast<std::size_t>(std::min<std::uint64_t>(sequence - viewBase_ + 1, viewCount_));
    }
    if (at == viewCount_) {
      hint = viewCount_;
      return nullptr;
    }
    return StepInView(at, sequence, hint);
  }
  // A walk that nothing disturbed finds its next entry right where the last one left
  // off; any other is searched for.
  const std::size_t size = entries_.size();
  std::size_t at = hint;
  const bool inPlace = at < size && entries_[at].sequence > sequence &&
                       (at == 0 || entries_[at - 1].sequence <= sequence);
  if (!inPlace) {
    at = static_cast<std::size_t>(
        std::upper_bound(entries_.begin(), entries_.end(), sequence,
                         [](std::uint64_t s, const Entry& e) { return s < e.sequence; }) -
        entries_.begin());
  }
  if (at == size) {
    hint = size;
    return nullptr;
  }
  const Entry& next = entries_[at];
  sequence = next.sequence;
  hint = at + 1;
  if (at + kFetchAhead < size) __builtin_prefetch(entries_[at + kFetchAhead].object.get());
  return &next.object;
}

host::DrawingObjectPtr SelectSet::Member(const host::IDrawingObject* object) {
  Index();
  const std::uint64_t* sequence = members_.Find(object);
  if (sequence == nullptr) return nullptr;
  return std::lower_bound(entries_.begin(), entries_.end(), *sequence,
                          [](const Entry& e, std::uint64_t s) { return e.sequence < s; })
      ->object;
}

const host::DrawingObjectPtr* SelectSet::At(std::uint64_t sequence, std::size_t hint) const {
  if (view_ != nullptr) {
    if (sequence < viewBase_ || sequence - viewBase_ >= viewCount_) return nullptr;
    return &(*view_)[static_cast<std::size_t>(sequence - viewBase_)];
  }
  // Just met, so it stands before the walk's hint unless the set changed since.
  if (hint > 0 && hint <= entries_.size() && entries_[hint - 1].sequence == sequence) {
    return &entries_[hint - 1].object;
  }
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), sequence,
                                   [](const Entry& e, std::uint64_t s) { return e.sequence < s; });
  if (at == entries_.end() || at->sequence != sequence) return nullptr;
  return &at->object;
}

}  // namespace engine
