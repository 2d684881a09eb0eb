#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "host/SelectSet.h"

namespace engine {

class Model;

// A selection set. Each object is in it once. Its enumerators are live: an object
// added during a walk is met by that walk, after the ones that were there; an object
// that leaves during a walk is not met again and the walk goes on with the next.
class SelectSet : public host::ISelectSet, public std::enable_shared_from_this<SelectSet> {
 public:
  explicit SelectSet(std::weak_ptr<Model> model);

  std::int32_t Count() override;
  void Add(const host::DrawingObjectPtr& object) override;
  host::SelectSetEnumeratorPtr NewEnum() override;

  // Engine and test side; these do not consult the fault plan.
  void Insert(const host::DrawingObjectPtr& object);
  // Room for `count` objects in all, so that filling a set from a whole drawing
  // neither moves its entries nor rehashes its members again and again.
  void Reserve(std::size_t count);
  bool Contains(const host::IDrawingObject* object) const;
  void Remove(const host::IDrawingObject* object);
  void Clear();
  std::vector<host::DrawingObjectPtr> Items() const;

 private:
  class Enumerator;
  struct Entry {
    std::uint64_t sequence;
    host::DrawingObjectPtr object;
  };
  void Check(const char16_t* operation);
  // The first entry added after `sequence`, or none; `hint` is the walk's guess of
  // its place, updated.
  host::DrawingObjectPtr After(std::uint64_t& sequence, std::size_t& hint) const;

  std::weak_ptr<Model> model_;
  std::vector<Entry> entries_;  // ascending sequence
  // The members' nodes come from a pool of the set's own: a set of a whole drawing
  // would otherwise cost one allocation per object to fill and one to free.
  std::pmr::unsynchronized_pool_resource pool_;
  std::pmr::unordered_map<const host::IDrawingObject*, std::uint64_t> members_{&pool_};
  std::uint64_t nextSequence_ = 1;
};

}  // namespace engine
