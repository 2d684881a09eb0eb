#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/model/CallCheck.h"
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
  // Adds an object that is known not to be in the set (the model's own objects, each
  // once, into a cleared set) without looking it up: the members are looked up only
  // when the set is first asked about one.
  void InsertDistinct(const host::DrawingObjectPtr& object);
  // Makes the set the first objects of `objects` (the model's top level, each there
  // once), as many as it holds now and in their order, without copying them: a
  // whole drawing's selection costs nothing per object until the set is changed. The
  // list may grow at its end meanwhile; the model calls Materialise before it changes
  // the list in any other way, and before the list goes.
  void ViewPrefix(const std::vector<host::DrawingObjectPtr>& objects);
  // Turns a view into entries of their own, the ones the objects would have had if
  // they had been inserted one by one; nothing for a set that is not a view.
  void Materialise() {
    if (view_ != nullptr) MaterialiseView();
  }
  bool Contains(const host::IDrawingObject* object);
  void Remove(const host::IDrawingObject* object);
  void Clear();
  std::vector<host::DrawingObjectPtr> Items();

 private:
  class Enumerator;
  // The members and the sequence each was added under, by open addressing over one
  // array: filling a set from a whole drawing allocates nothing per object, and a look
  // up touches one or two neighbouring slots.
  class MemberTable {
   public:
    // False when `key` is a member already.
    bool Insert(const void* key, std::uint64_t sequence);
    const std::uint64_t* Find(const void* key) const;
    void Erase(const void* key);
    void Clear();
    void Reserve(std::size_t count);

   private:
    struct Slot {
      const void* key = nullptr;  // none: free
      std::uint64_t sequence = 0;
    };
    std::size_t Home(const void* key) const;
    void Grow(std::size_t capacity);

    std::vector<Slot> slots_;  // a power of two of them, at most half in use
    std::size_t size_ = 0;
  };

  struct Entry {
    std::uint64_t sequence;
    host::DrawingObjectPtr object;
  };
  // Inline for the common case of no check installed: a walk passes here for every object.
  void Check(const char16_t* operation) {
    if (AnyCallCheckInstalled()) CheckCalled(operation);
  }
  void CheckCalled(const char16_t* operation);
  // Brings members_ up to entries_ after InsertDistinct or a view.
  void Index();
  void MaterialiseView();
  // The first entry added after `sequence`, or none; `hint` is the walk's guess of
  // its place, updated. Valid until the set or the list it views changes.
  const host::DrawingObjectPtr* After(std::uint64_t& sequence, std::size_t& hint) const;
  const host::DrawingObjectPtr* Search(std::uint64_t& sequence, std::size_t& hint) const;
  // Object `at` of the view, as After hands it out.
  const host::DrawingObjectPtr* StepInView(std::size_t at, std::uint64_t& sequence,
                                           std::size_t& hint) const;
  // The entry added under `sequence`, or none when it has left; `hint` as After left it.
  const host::DrawingObjectPtr* At(std::uint64_t sequence, std::size_t hint) const;
  // The member that is `object`, or none.
  host::DrawingObjectPtr Member(const host::IDrawingObject* object);

  std::weak_ptr<Model> model_;
  std::vector<Entry> entries_;  // ascending sequence; none while the set is a view
  MemberTable members_;         // of every entry when indexed_
  bool indexed_ = true;
  std::uint64_t nextSequence_ = 1;
  // While set, the set is the first viewCount_ objects of *view_, object i under
  // sequence viewBase_ + i, so walks find their place in it as in entries.
  const std::vector<host::DrawingObjectPtr>* view_ = nullptr;
  std::size_t viewCount_ = 0;
  std::uint64_t viewBase_ = 0;
};

}  // namespace engine
