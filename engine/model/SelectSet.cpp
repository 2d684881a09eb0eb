#include "engine/model/SelectSet.h"

#include <algorithm>

#include "engine/model/FaultContext.h"
#include "engine/model/TypeCodes.h"

namespace engine {

class SelectSet::Enumerator : public host::ISelectSetEnumerator {
 public:
  explicit Enumerator(std::shared_ptr<SelectSet> set) : set_(std::move(set)) {}
  host::DrawingObjectPtr Next() override {
    set_->Check(u"Next");
    return set_->After(position_, hint_);
  }

 private:
  std::shared_ptr<SelectSet> set_;
  std::uint64_t position_ = 0;  // sequence number of the last object met
  std::size_t hint_ = 0;        // where the next one stood when last looked for
};

SelectSet::SelectSet(std::weak_ptr<Model> model) : model_(std::move(model)) {}

void SelectSet::Check(const char16_t* operation) {
  if (AnyCallCheckInstalled()) {
    FaultContext{model_, static_cast<host::ISelectSet*>(this)}.Check(operation);
  }
}

std::int32_t SelectSet::Count() {
  Check(u"Count");
  return static_cast<std::int32_t>(entries_.size());
}

void SelectSet::Add(const host::DrawingObjectPtr& object) {
  Check(u"Add");
  if (!object) {
    throw host::HostError(platform::kErrObjectRequired, kDrawingErrorSource, u"Object required");
  }
  Insert(object);
}

void SelectSet::Insert(const host::DrawingObjectPtr& object) {
  if (!members_.try_emplace(object.get(), nextSequence_).second) return;
  entries_.push_back({nextSequence_++, object});
}

void SelectSet::Reserve(std::size_t count) {
  entries_.reserve(count);
  members_.reserve(count);
}

host::SelectSetEnumeratorPtr SelectSet::NewEnum() {
  Check(u"NewEnum");
  return std::make_shared<Enumerator>(shared_from_this());
}

bool SelectSet::Contains(const host::IDrawingObject* object) const {
  return members_.contains(object);
}

void SelectSet::Remove(const host::IDrawingObject* object) {
  const auto found = members_.find(object);
  if (found == members_.end()) return;
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), found->second,
                                   [](const Entry& e, std::uint64_t s) { return e.sequence < s; });
  entries_.erase(at);
  members_.erase(found);
}

void SelectSet::Clear() {
  entries_.clear();
  members_.clear();
}

std::vector<host::DrawingObjectPtr> SelectSet::Items() const {
  std::vector<host::DrawingObjectPtr> items;
  for (const auto& e : entries_) items.push_back(e.object);
  return items;
}

host::DrawingObjectPtr SelectSet::After(std::uint64_t& sequence, std::size_t& hint) const {
  // A walk that nothing disturbed finds its next entry right where the last one left
  // off; any other is searched for.
  auto next = entries_.begin() + static_cast<std::ptrdiff_t>(std::min(hint, entries_.size()));
  const bool inPlace = next != entries_.end() && next->sequence > sequence &&
                       (next == entries_.begin() || std::prev(next)->sequence <= sequence);
  if (!inPlace) {
    next = std::upper_bound(entries_.begin(), entries_.end(), sequence,
                            [](std::uint64_t s, const Entry& e) { return s < e.sequence; });
  }
  if (next == entries_.end()) {
    hint = entries_.size();
    return nullptr;
  }
  sequence = next->sequence;
  hint = static_cast<std::size_t>(next - entries_.begin()) + 1;
  return next->object;
}

}  // namespace engine
