#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/dxf/DxfModel.h"
#include "engine/model/FaultContext.h"
#include "host/AttributeSets.h"

// The attribute sets of a drawing object. Names are compared exactly, as the host's
// data model stores them.
namespace engine {

class ObjectBase;

struct StoredAttribute {
  host::String name;
  std::int32_t type = 0;
  host::Variant value;
};

struct StoredSet {
  host::String name;
  std::vector<StoredAttribute> attributes;

  // The position of the attribute of that name, or -1.
  std::ptrdiff_t Find(const host::String& attributeName) const;
};

// An object's attribute sets as one value that never changes once made. Objects whose
// sets are alike share one: every primitive named as a part carries the same thirteen
// values, and an own copy of them for each would dwarf the drawing. A change makes a
// new table; the same change made from the same table gives the same new table (see
// AttributeSets), and a table's sets are shared with the tables made from it.
class AttributeTable;

// A counted reference to a table: one pointer's room, as every object named as a part
// holds one.
class TableRef {
 public:
  TableRef() noexcept = default;
  explicit TableRef(const AttributeTable* table) noexcept;  // takes the first count
  TableRef(const TableRef& other) noexcept;
  TableRef(TableRef&& other) noexcept : table_(std::exchange(other.table_, nullptr)) {}
  TableRef& operator=(const TableRef& other) noexcept {
    TableRef(other).swap(*this);
    return *this;
  }
  TableRef& operator=(TableRef&& other) noexcept {
    TableRef(std::move(other)).swap(*this);
    return *this;
  }
  ~TableRef();
  void swap(TableRef& other) noexcept { std::swap(table_, other.table_); }

  // A count taken before, handed over without touching the table; and the reverse.
  static TableRef Adopt(const AttributeTable* table) noexcept {
    TableRef adopted;
    adopted.table_ = table;
    return adopted;
  }
  const AttributeTable* Release() noexcept { return std::exchange(table_, nullptr); }
  // Takes or gives back `counts` counts at once, for handing over later one by one.
  static void Take(const AttributeTable& table, std::size_t counts) noexcept;
  static void GiveBack(const AttributeTable* table, std::size_t counts) noexcept;

  const AttributeTable* get() const noexcept { return table_; }
  const AttributeTable* operator->() const noexcept { return table_; }
  const AttributeTable& operator*() const noexcept { return *table_; }
  explicit operator bool() const noexcept { return table_ != nullptr; }

 private:
  const AttributeTable* table_ = nullptr;
};

class AttributeTable {
 public:
  explicit AttributeTable(std::vector<std::shared_ptr<const StoredSet>> sets)
      : sets_(std::move(sets)) {}
  AttributeTable(const AttributeTable&) = delete;
  AttributeTable& operator=(const AttributeTable&) = delete;

  const std::vector<std::shared_ptr<const StoredSet>>& Sets() const { return sets_; }
  std::ptrdiff_t Find(const host::String& setName) const;

  // The sets as extended data, made by `make` on the first call and shared from then
  // on; safe from several threads, as writers of a drawing may use several.
  template <typename Make>
  const dxf::XDataList& XData(Make&& make) const {
    std::call_once(xdataMade_, [&] { xdata_ = make(*this); });
    return xdata_;
  }

 private:
  friend class TableRef;

  std::vector<std::shared_ptr<const StoredSet>> sets_;
  mutable std::once_flag xdataMade_;
  mutable dxf::XDataList xdata_;
  mutable std::atomic<std::size_t> refs_{0};
};

inline TableRef::TableRef(const AttributeTable* table) noexcept : table_(table) {
  if (table_) table_->refs_.store(1, std::memory_order_relaxed);
}
inline TableRef::TableRef(const TableRef& other) noexcept : table_(other.table_) {
  if (table_) table_->refs_.fetch_add(1, std::memory_order_relaxed);
}
inline TableRef::~TableRef() {
  if (table_ && table_->refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete table_;
}
inline void TableRef::Take(const AttributeTable& table, std::size_t counts) noexcept {
  table.refs_.fetch_add(counts, std::memory_order_relaxed);
}
inline void TableRef::GiveBack(const AttributeTable* table, std::size_t counts) noexcept {
  if (counts > 0 && table->refs_.fetch_sub(counts, std::memory_order_acq_rel) == counts) {
    delete table;
  }
}

// An object's attribute sets: its table, and the sets and attributes handed out of it.
// Two pointers: every primitive named as a part has them. What the host sees of them
// (host::IAttributeSets) is handed out as one of the parts, made when asked for.
class AttributeSets {
 public:
  AttributeSets() = default;
  AttributeSets(const AttributeSets&) = delete;
  AttributeSets& operator=(const AttributeSets&) = delete;
  ~AttributeSets();

  // The engine's own side: no fault plan.
  // Null when the object has no sets.
  const AttributeTable* Table() const { return table_.get(); }
  std::size_t Size() const { return table_ ? table_->Sets().size() : 0; }
  const StoredSet& Set(std::size_t index) const { return *table_->Sets()[index]; }
  // The set of that name, or null.
  const StoredSet* Find(const host::String& name) const;
  // Appends, without looking for a set or attribute of that name; each returns the
  // new one's position.
  std::size_t AppendSet(const host::String& name);
  std::size_t AppendAttribute(std::size_t set, const host::String& name, std::int32_t type);
  // Stores a value already of the attribute's type.
  void Store(std::size_t set, std::size_t attribute, const host::Variant& value);
  // Copies of another object's sets, with their values, as this object's own.
  void CopyFrom(const AttributeSets& other);

  // Handed out for `owner`, the object whose sets these are, which what is handed out
  // keeps alive. The sets as the host sees them: Count, Add and Item ask the fault plan.
  host::AttributeSetsPtr Whole(ObjectBase& owner);
  // Raises 5 when there is no such set, without asking the fault plan.
  host::AttributeSetPtr Get(ObjectBase& owner, const host::String& name);
  host::AttributeSetPtr SetPart(ObjectBase& owner, std::size_t set);
  host::AttributePtr AttributePart(ObjectBase& owner, std::size_t set, std::size_t attribute);

  // What the handed-out parts ask the fault plan for their object.
  static void Check(const ObjectBase& owner, std::u16string_view operation, FaultLevel level,
                    const host::String* setName, const host::String* attributeName = nullptr) {
    if (AnyCallCheckInstalled()) Context(owner).Check(operation, level, setName, attributeName);
  }

  // A part handed out (the sets, a set or an attribute): listed with its sets while it is
  // held, so that asking again gives the same one. It leaves the list when it goes.
  class Part {
   public:
    Part(ObjectBase& object, std::size_t set, std::size_t attribute)
        : object_(object), set_(set), attribute_(attribute) {}
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

   protected:
    ObjectBase& object_;

   private:
    friend class AttributeSets;
    std::size_t set_, attribute_;  // none: the whole of the sets, or the set itself
    Part* next_ = nullptr;
    // The object whose sets these are, kept alive by one part of the list only: the one
    // handed out when none was listed takes it, and one that goes while others stay
    // hands it on. A count taken and given back for each part would cost two locked
    // instructions for each, and naming a primitive hands out a dozen in a few runs.
    std::shared_ptr<ObjectBase> owner_;
  };
  void Forget(Part* part);

 private:
  static FaultContext Context(const ObjectBase& owner);
  template <typename Handle>
  std::shared_ptr<Handle> Live(ObjectBase& owner, std::size_t set, std::size_t attribute);

  TableRef table_;        // none: no sets
  Part* live_ = nullptr;  // the parts handed out and still held, latest first
};

}  // namespace engine
