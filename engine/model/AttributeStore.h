#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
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
  std::vector<std::shared_ptr<const StoredSet>> sets_;
  mutable std::once_flag xdataMade_;
  mutable dxf::XDataList xdata_;
};

class AttributeSets : public host::IAttributeSets {
 public:
  // The sets of `owner`, which the sets and attributes handed out keep alive; none for
  // the sets of an object that has none, which hand nothing out.
  explicit AttributeSets(ObjectBase* owner) : owner_(owner) {}
  AttributeSets(const AttributeSets&) = delete;
  AttributeSets& operator=(const AttributeSets&) = delete;
  ~AttributeSets() override;

  std::int32_t Count() override;
  // Raises 457 when a set of that name exists: callers look before they add.
  host::AttributeSetPtr Add(const host::String& setName) override;
  // Raises 5 when there is no such set.
  host::AttributeSetPtr Item(const host::String& setName) override;
  // Raises 9 outside 1..Count.
  host::AttributeSetPtr Item(std::int32_t position) override;

  // The engine's own side: no fault plan.
  // Null when the object has no sets.
  const AttributeTable* Table() const { return table_.get(); }
  std::size_t Size() const { return table_ ? table_->Sets().size() : 0; }
  const StoredSet& Set(std::size_t index) const { return *table_->Sets()[index]; }
  // The set of that name, or null.
  const StoredSet* Find(const host::String& name) const;
  // Raises 5 when there is no such set, without asking the fault plan.
  host::AttributeSetPtr Get(const host::String& name);
  // Appends, without looking for a set or attribute of that name; each returns the
  // new one's position.
  std::size_t AppendSet(const host::String& name);
  std::size_t AppendAttribute(std::size_t set, const host::String& name, std::int32_t type);
  // Stores a value already of the attribute's type.
  void Store(std::size_t set, std::size_t attribute, const host::Variant& value);
  // Copies of another object's sets, with their values, as this object's own.
  void CopyFrom(const AttributeSets& other);

  // What the handed-out sets and attributes need of their object.
  void Check(std::u16string_view operation, FaultLevel level, const host::String* setName,
             const host::String* attributeName = nullptr) const {
    if (AnyCallCheckInstalled()) Context().Check(operation, level, setName, attributeName);
  }
  host::AttributeSetPtr SetPart(std::size_t set);
  host::AttributePtr AttributePart(std::size_t set, std::size_t attribute);
  void Forget(const platform::Object* part);

 private:
  struct LivePart {
    std::size_t set;
    std::size_t attribute;  // the set itself: none
    const platform::Object* part;
    std::weak_ptr<platform::Object> handle;
  };
  FaultContext Context() const;
  template <typename Part>
  std::shared_ptr<Part> Live(std::size_t set, std::size_t attribute);

  ObjectBase* owner_;
  std::shared_ptr<const AttributeTable> table_;  // none: no sets
  // The sets and attributes handed out and still held, so that asking again gives the
  // same one; empty, and without room, once they are let go.
  std::vector<LivePart> live_;
};

}  // namespace engine
