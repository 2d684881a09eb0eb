#include "engine/model/AttributeStore.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "engine/model/Coercion.h"
#include "engine/model/Objects.h"
#include "engine/model/TypeCodes.h"

namespace engine {
namespace {

constexpr std::int32_t kErrDuplicateKey = 457;
// The position a set's own entry takes among the handed-out parts; the whole of the
// sets takes it for both (no set has that position).
constexpr std::size_t kWholeSet = static_cast<std::size_t>(-1);

[[noreturn]] void RaiseDuplicate() {
  throw host::HostError(kErrDuplicateKey, kDrawingErrorSource,
                        u"This key is already associated with an element of this collection");
}

[[noreturn]] void RaiseInvalidArgument() {
  throw host::HostError(platform::kErrInvalidArgument, kDrawingErrorSource,
                        u"Invalid procedure call or argument");
}

// Names alike code unit for code unit, compared four at a time in line: the standard
// comparison of 16-bit strings goes letter by letter, a call of memcmp costs more than
// the few words a name takes, and naming a primitive as a part compares some hundred.
bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  const char16_t* x = a.data();
  const char16_t* y = b.data();
  std::size_t left = a.size();
  for (; left >= 4; left -= 4, x += 4, y += 4) {
    std::uint64_t u = 0, v = 0;
    std::memcpy(&u, x, sizeof u);
    std::memcpy(&v, y, sizeof v);
    if (u != v) return false;
  }
  for (; left > 0; --left) {
    if (*x++ != *y++) return false;
  }
  return true;
}

// Alike to the bit: 0.0 and -0.0 are written differently, and a NaN is never alike,
// which only costs a table of its own.
bool SameValue(const host::Variant& a, const host::Variant& b) {
  if (a.Type() != b.Type()) return false;
  // No value, as every change but a store carries: alike without a look inside.
  if (a.IsEmpty()) return true;
  if (a.Type() == host::VarType::R8) {
    return std::bit_cast<std::uint64_t>(a.AsR8()) == std::bit_cast<std::uint64_t>(b.AsR8());
  }
  return a == b;
}

std::size_t HashValue(const host::Variant& v) {
  switch (v.Type()) {
    case host::VarType::I2:
      return std::hash<std::int32_t>{}(v.AsI2());
    case host::VarType::I4:
      return std::hash<std::int32_t>{}(v.AsI4());
    case host::VarType::R8:
      return std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(v.AsR8()));
    case host::VarType::BStr:
      return std::hash<host::String>{}(v.AsStr());
    case host::VarType::Bool:
      return std::hash<std::int32_t>{}(v.AsBool());
    default:
      return 0;
  }
}

// One change to an object's sets, as made from one table; as asked for (names and values
// of the caller) or as remembered (own copies).
enum class ChangeKind : std::uint8_t { AppendSet, AppendAttribute, Store };

const host::Variant kNoValue;

struct ChangeView {
  const AttributeTable* from;
  ChangeKind kind;
  std::size_t set = 0, attribute = 0;
  std::int32_t type = 0;
  std::u16string_view name;
  const host::Variant* value = &kNoValue;
};

struct Change {
  explicit Change(const ChangeView& v)
      : from(v.from),
        kind(v.kind),
        set(v.set),
        attribute(v.attribute),
        type(v.type),
        name(v.name),
        value(*v.value) {}
  ChangeView View() const { return {from, kind, set, attribute, type, name, &value}; }

  const AttributeTable* from;
  ChangeKind kind;
  std::size_t set, attribute;
  std::int32_t type;
  host::String name;
  host::Variant value;
};

// Looked up by the change as asked for, so that finding one copies nothing.
struct ChangeHash {
  using is_transparent = void;
  std::size_t operator()(const ChangeView& c) const {
    std::size_t h = std::hash<const void*>{}(c.from);
    for (std::size_t part :
         {static_cast<std::size_t>(c.kind), c.set, c.attribute, static_cast<std::size_t>(c.type),
          std::hash<std::u16string_view>{}(c.name), HashValue(*c.value)}) {
      h ^= part + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    }
    return h;
  }
  std::size_t operator()(const Change& c) const { return (*this)(c.View()); }
};

struct ChangeEqual {
  using is_transparent = void;
  static bool Same(const ChangeView& a, const ChangeView& b) {
    return a.from == b.from && a.kind == b.kind && a.set == b.set && a.attribute == b.attribute &&
           a.type == b.type && SameName(a.name, b.name) && SameValue(*a.value, *b.value);
  }
  bool operator()(const Change& a, const Change& b) const { return Same(a.View(), b.View()); }
  bool operator()(const ChangeView& a, const Change& b) const { return Same(a, b.View()); }
  bool operator()(const Change& a, const ChangeView& b) const { return Same(a.View(), b); }
};

// The memo's own counts on both tables, and counts on them kept to hand over: an object
// going through the change gives its count on `from` to the memo and takes one on `to`
// from it, so that the tables' shared counts, which cost a locked instruction each way,
// are touched once for many objects. What is kept is given back when the change is
// forgotten; till then the memo keeps both tables anyway.
struct Made {
  Made(TableRef f, TableRef t) : from(std::move(f)), to(std::move(t)) {}
  Made(Made&& other) noexcept
      : from(std::move(other.from)),
        to(std::move(other.to)),
        fromKept(std::exchange(other.fromKept, 0)),
        toKept(std::exchange(other.toKept, 0)) {}
  Made& operator=(Made&&) = delete;
  ~Made() {
    if (from) TableRef::GiveBack(from.get(), fromKept);
    if (to) TableRef::GiveBack(to.get(), toKept);
  }

  // Moves `table`, which is `from`, to `to`.
  void Pass(TableRef& table) noexcept {
    if (table.Release() != nullptr && ++fromKept >= 2 * kCountsTaken) {
      TableRef::GiveBack(from.get(), kCountsTaken);
      fromKept -= kCountsTaken;
    }
    if (toKept == 0) {
      TableRef::Take(*to, kCountsTaken);
      toKept = kCountsTaken;
    }
    --toKept;
    table = TableRef::Adopt(to.get());
  }

  static constexpr std::size_t kCountsTaken = 64;

  TableRef from;  // kept, so that its address names no other
  TableRef to;
  std::size_t fromKept = 0, toKept = 0;
};

// The tables that the latest changes made on this thread, so that the objects that go
// through the same changes end up sharing their tables. Only the latest: the map is
// emptied when it is full, which costs at most a fresh copy of what is in use.
constexpr std::size_t kChangesKept = 1024;

using MadeTables = std::unordered_map<Change, Made, ChangeHash, ChangeEqual>;

// The remembered changes, and in front of them the latest found for each of a few places
// picked by the table and position changed: an object's next change is mostly the one
// another object made from the same table, and comparing it costs less than hashing its
// name. The map keeps its entries where they are until it is emptied.
class TablesMade {
 public:
  // Each place has two entries, the latest found first: two changes that a primitive
  // goes through and that fall on one place both stay in front.
  Made* Find(const ChangeView& change) {
    Front* pair = &front_[Place(change) * 2];
    for (std::size_t i = 0; i < 2; ++i) {
      if (pair[i].change && ChangeEqual::Same(change, pair[i].change->View())) return pair[i].made;
    }
    auto it = made_.find(change);
    if (it == made_.end()) return nullptr;
    PutInFront(pair, Front{&it->first, &it->second});
    return &it->second;
  }

  void Add(const ChangeView& change, Made made) {
    if (made_.size() >= kChangesKept) {
      made_.clear();
      front_.fill(Front{});
    }
    auto it = made_.emplace(Change(change), std::move(made)).first;
    PutInFront(&front_[Place(change) * 2], Front{&it->first, &it->second});
  }

 private:
  struct Front {
    const Change* change = nullptr;
    Made* made = nullptr;
  };
  // Spread by a multiplication: tables made one after another lie a few bytes apart,
  // and the twenty-odd changes a primitive named as a part goes through must rarely
  // share a place, or each pushes the other out for every primitive.
  static std::size_t Place(const ChangeView& c) {
    const auto from = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(c.from));
    const std::uint64_t key = from ^ (static_cast<std::uint64_t>(c.kind) << 1) ^
                              (static_cast<std::uint64_t>(c.set) << 20) ^
                              (static_cast<std::uint64_t>(c.attribute) << 40);
    return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ULL) >> (64 - kPlaceBits));
  }
  static constexpr unsigned kPlaceBits = 8;
  static constexpr std::size_t kPlaces = std::size_t{1} << kPlaceBits;

  static void PutInFront(Front* pair, Front found) {
    pair[1] = pair[0];
    pair[0] = found;
  }

  MadeTables made_;
  std::array<Front, 2 * kPlaces> front_{};
};

TablesMade& ThreadTablesMade() {
  thread_local TablesMade made;
  return made;
}

// Moves `table` to the table `change` makes of it: remembered, or made by `edit` on a
// copy of its sets.
template <typename Edit>
void Change(TableRef& table, const ChangeView& change, Edit&& edit) {
  TablesMade& made = ThreadTablesMade();
  if (Made* found = made.Find(change)) {
    found->Pass(table);
    return;
  }
  std::vector<std::shared_ptr<const StoredSet>> sets;
  if (table) sets = table->Sets();
  edit(sets, change);
  TableRef to(new AttributeTable(std::move(sets)));
  made.Add(change, Made{table, to});
  table = std::move(to);
}

// A few freed blocks of one size kept on each thread for the next handle: a set or
// attribute handed out mostly lives for a call or two, and naming a primitive hands out
// a dozen, so the same few blocks go round rather than through the heap each time. A
// block freed on another thread joins that thread's shelf; a thread's shelf is emptied
// when the thread ends, and blocks freed after that go straight back to the heap.
template <std::size_t Size>
class BlockShelf {
 public:
  static void* Take() {
    Shelf& shelf = mine_;
    if (shelf.count > 0) return shelf.blocks[--shelf.count];
    return ::operator new(Size);
  }

  static void Give(void* block) noexcept {
    Shelf& shelf = mine_;
    if (!shelf.gone && shelf.count < kKept) {
      if (!shelf.emptied) EmptiedAtExit();
      shelf.blocks[shelf.count++] = block;
      return;
    }
    ::operator delete(block);
  }

 private:
  static constexpr std::size_t kKept = 16;
  // Plain data, reached without the check a thread's object with a destructor takes on
  // every use; what empties it when the thread ends is made once, on the first block
  // kept.
  struct Shelf {
    std::array<void*, kKept> blocks;
    std::size_t count;
    bool emptied;  // the emptier is made
    bool gone;     // and has emptied the shelf: the thread is ending
  };
  struct Emptier {
    Emptier() = default;
    Emptier(const Emptier&) = delete;
    Emptier& operator=(const Emptier&) = delete;
    ~Emptier() {
      Shelf& shelf = mine_;
      shelf.gone = true;
      while (shelf.count > 0) ::operator delete(shelf.blocks[--shelf.count]);
    }
  };
  static void EmptiedAtExit() {
    thread_local Emptier emptier;
    mine_.emptied = true;
  }

  static thread_local Shelf mine_;
};

template <std::size_t Size>
thread_local typename BlockShelf<Size>::Shelf BlockShelf<Size>::mine_{};

// Gives the control blocks of the references handed out their blocks from the shelf.
template <typename T>
struct ShelvedAllocator {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  using value_type = T;
  ShelvedAllocator() noexcept = default;
  template <typename U>
  ShelvedAllocator(const ShelvedAllocator<U>& /*other*/) noexcept {}  // NOLINT: rebinding

  T* allocate(std::size_t n) {
    if (n != 1) return std::allocator<T>{}.allocate(n);
    return static_cast<T*>(BlockShelf<sizeof(T)>::Take());
  }
  void deallocate(T* block, std::size_t n) noexcept {
    if (n != 1) return std::allocator<T>{}.deallocate(block, n);
    BlockShelf<sizeof(T)>::Give(block);
  }
  template <typename U>
  bool operator==(const ShelvedAllocator<U>& /*other*/) const noexcept {
    return true;
  }
};

// The count of references handed out to one set or attribute that are still held. A
// handle counts them itself, not through a weak reference that every reference's
// control block would carry: a weak count makes making and letting go of a reference
// cost several locked instructions more, and a dozen go for each primitive named. Not
// atomic, as the list of the object's handles it is on is not.
class Holders {
 public:
  void Hold() noexcept { ++holders_; }
  bool LetGo() noexcept { return --holders_ == 0; }

 private:
  std::uint32_t holders_ = 0;
};

// Ends a reference handed out; the last one held ends the handle.
template <typename Handle>
struct LetGo {
  void operator()(Handle* handle) const noexcept {
    if (!handle->LetGo()) return;
    handle->~Handle();
    BlockShelf<sizeof(Handle)>::Give(handle);
  }
};

// The sets as the host sees them.
class SetsHandle final : public host::IAttributeSets, public AttributeSets::Part, public Holders {
 public:
  SetsHandle(AttributeSets& sets, ObjectBase& object, std::size_t whole, std::size_t none)
      : Part(object, whole, none), sets_(sets) {}
  SetsHandle(const SetsHandle&) = delete;
  SetsHandle& operator=(const SetsHandle&) = delete;
  ~SetsHandle() override { sets_.Forget(this); }

  std::int32_t Count() override {
    AttributeSets::Check(object_, u"Count", FaultLevel::AttributeSets, nullptr);
    return static_cast<std::int32_t>(sets_.Size());
  }

  // Raises 457 when a set of that name exists: callers look before they add.
  host::AttributeSetPtr Add(const host::String& setName) override {
    AttributeSets::Check(object_, u"Add", FaultLevel::AttributeSets, &setName);
    if (sets_.Find(setName)) RaiseDuplicate();
    return sets_.SetPart(object_, sets_.AppendSet(setName));
  }

  // Raises 5 when there is no such set.
  host::AttributeSetPtr Item(const host::String& setName) override {
    AttributeSets::Check(object_, u"Item", FaultLevel::AttributeSets, &setName);
    return sets_.Get(object_, setName);
  }

  // Raises 9 outside 1..Count.
  host::AttributeSetPtr Item(std::int32_t position) override {
    AttributeSets::Check(object_, u"Item", FaultLevel::AttributeSets, nullptr);
    if (position < 1 || position > static_cast<std::int32_t>(sets_.Size())) {
      throw host::HostError(platform::kErrSubscriptOutOfRange, kDrawingErrorSource,
                            u"Subscript out of range");
    }
    return sets_.SetPart(object_, static_cast<std::size_t>(position - 1));
  }

 private:
  AttributeSets& sets_;
};

class SetHandle final : public host::IAttributeSet, public AttributeSets::Part, public Holders {
 public:
  SetHandle(AttributeSets& sets, ObjectBase& object, std::size_t index, std::size_t wholeSet)
      : Part(object, index, wholeSet), sets_(sets), index_(index) {}
  SetHandle(const SetHandle&) = delete;
  SetHandle& operator=(const SetHandle&) = delete;
  ~SetHandle() override { sets_.Forget(this); }

  host::String Name() override { return Stored().name; }

  std::int32_t Count() override {
    Check(u"Count", nullptr);
    return static_cast<std::int32_t>(Stored().attributes.size());
  }

  host::AttributePtr Item(const host::String& name) override {
    Check(u"Item", &name);
    const std::ptrdiff_t position = Stored().Find(name);
    if (position < 0) return nullptr;
    return sets_.AttributePart(object_, index_, static_cast<std::size_t>(position));
  }

  host::AttributePtr Item(std::int32_t position) override {
    Check(u"Item", nullptr);
    if (position < 1 || position > static_cast<std::int32_t>(Stored().attributes.size())) {
      return nullptr;
    }
    return sets_.AttributePart(object_, index_, static_cast<std::size_t>(position - 1));
  }

  host::AttributePtr Add(const host::String& name, std::int32_t typeCode) override {
    Check(u"Add", &name);
    if (!IsAttributeTypeCode(typeCode)) RaiseInvalidArgument();
    if (Stored().Find(name) >= 0) RaiseDuplicate();
    return sets_.AttributePart(object_, index_, sets_.AppendAttribute(index_, name, typeCode));
  }

 private:
  const StoredSet& Stored() const { return sets_.Set(index_); }
  void Check(std::u16string_view operation, const host::String* attributeName) const {
    AttributeSets::Check(object_, operation, FaultLevel::AttributeSet, &Stored().name,
                         attributeName);
  }

  AttributeSets& sets_;
  std::size_t index_;
};

class AttributeHandle final : public host::IAttribute, public AttributeSets::Part, public Holders {
 public:
  AttributeHandle(AttributeSets& sets, ObjectBase& object, std::size_t set, std::size_t index)
      : Part(object, set, index), sets_(sets), set_(set), index_(index) {}
  AttributeHandle(const AttributeHandle&) = delete;
  AttributeHandle& operator=(const AttributeHandle&) = delete;
  ~AttributeHandle() override { sets_.Forget(this); }

  host::String Name() override { return Stored().name; }
  std::int32_t TypeCode() override { return Stored().type; }

  host::Variant Value() override {
    Check();
    return Stored().value;
  }

  // Stores the value coerced to the attribute's type; raises 6 or 13 when it cannot.
  void Value(const host::Variant& value) override {
    Check();
    sets_.Store(set_, index_, CoerceTo(value, Stored().type));
  }

 private:
  const StoredAttribute& Stored() const { return sets_.Set(set_).attributes[index_]; }
  void Check() const {
    AttributeSets::Check(object_, u"Value", FaultLevel::Attribute, &sets_.Set(set_).name,
                         &Stored().name);
  }

  AttributeSets& sets_;
  std::size_t set_, index_;
};

}  // namespace

std::ptrdiff_t StoredSet::Find(const host::String& attributeName) const {
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    if (SameName(attributes[i].name, attributeName)) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

std::ptrdiff_t AttributeTable::Find(const host::String& setName) const {
  for (std::size_t i = 0; i < sets_.size(); ++i) {
    if (SameName(sets_[i]->name, setName)) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

AttributeSets::~AttributeSets() = default;

FaultContext AttributeSets::Context(const ObjectBase& owner) {
  return FaultContext{owner.WeakModel(), owner.Identity()};
}

const StoredSet* AttributeSets::Find(const host::String& name) const {
  if (!table_) return nullptr;
  const std::ptrdiff_t position = table_->Find(name);
  return position < 0 ? nullptr : &Set(static_cast<std::size_t>(position));
}

host::AttributeSetPtr AttributeSets::Get(ObjectBase& owner, const host::String& name) {
  const std::ptrdiff_t position = table_ ? table_->Find(name) : -1;
  if (position < 0) RaiseInvalidArgument();
  return SetPart(owner, static_cast<std::size_t>(position));
}

std::size_t AttributeSets::AppendSet(const host::String& name) {
  const std::size_t position = Size();
  Change(table_, ChangeView{table_.get(), ChangeKind::AppendSet, 0, 0, 0, name},
         [](auto& sets, const ChangeView& c) {
           sets.push_back(std::make_shared<const StoredSet>(StoredSet{host::String(c.name), {}}));
         });
  return position;
}

std::size_t AttributeSets::AppendAttribute(std::size_t set, const host::String& name,
                                           std::int32_t type) {
  const std::size_t position = Set(set).attributes.size();
  Change(table_, ChangeView{table_.get(), ChangeKind::AppendAttribute, set, 0, type, name},
         [](auto& sets, const ChangeView& c) {
           auto copy = std::make_shared<StoredSet>(*sets[c.set]);
           copy->attributes.push_back(
               StoredAttribute{host::String(c.name), c.type, DefaultValue(c.type)});
           sets[c.set] = std::move(copy);
         });
  return position;
}

void AttributeSets::Store(std::size_t set, std::size_t attribute, const host::Variant& value) {
  if (SameValue(Set(set).attributes[attribute].value, value)) return;
  Change(table_, ChangeView{table_.get(), ChangeKind::Store, set, attribute, 0, {}, &value},
         [](auto& sets, const ChangeView& c) {
           auto copy = std::make_shared<StoredSet>(*sets[c.set]);
           copy->attributes[c.attribute].value = *c.value;
           sets[c.set] = std::move(copy);
         });
}

void AttributeSets::CopyFrom(const AttributeSets& other) {
  if (!other.table_) return;
  if (!table_) {
    table_ = other.table_;  // the very sets and values, and tables never change
    return;
  }
  for (const auto& set : other.table_->Sets()) {
    const std::ptrdiff_t own = table_->Find(set->name);
    const std::size_t s = own >= 0 ? static_cast<std::size_t>(own) : AppendSet(set->name);
    for (const auto& a : set->attributes) {
      std::ptrdiff_t found = Set(s).Find(a.name);
      const std::size_t i =
          found >= 0 ? static_cast<std::size_t>(found) : AppendAttribute(s, a.name, a.type);
      const std::int32_t type = Set(s).attributes[i].type;
      if (type == a.type) {
        Store(s, i, a.value);
      } else {
        try {
          Store(s, i, CoerceTo(a.value, type));
        } catch (const host::HostError&) {
          // A value the existing attribute cannot hold leaves it as it was.
        }
      }
    }
  }
}

template <typename Handle>
std::shared_ptr<Handle> AttributeSets::Live(ObjectBase& owner, std::size_t set,
                                            std::size_t attribute) {
  Handle* handle = nullptr;
  for (Part* live = live_; live != nullptr; live = live->next_) {
    if (live->set_ == set && live->attribute_ == attribute) {
      // Only a Handle is listed under a set and attribute asked for as one.
      handle = static_cast<Handle*>(live);
      break;
    }
  }
  if (handle == nullptr) {
    std::shared_ptr<ObjectBase> kept;
    if (live_ == nullptr) kept = owner.shared_from_this();
    handle = new (BlockShelf<sizeof(Handle)>::Take()) Handle(*this, owner, set, attribute);
    handle->owner_ = std::move(kept);
    handle->next_ = live_;
    live_ = handle;
  }
  // Held first: a reference that cannot be made lets go of it again.
  handle->Hold();
  return std::shared_ptr<Handle>(handle, LetGo<Handle>{}, ShelvedAllocator<Handle>{});
}

host::AttributeSetsPtr AttributeSets::Whole(ObjectBase& owner) {
  return Live<SetsHandle>(owner, kWholeSet, kWholeSet);
}

host::AttributeSetPtr AttributeSets::SetPart(ObjectBase& owner, std::size_t set) {
  return Live<SetHandle>(owner, set, kWholeSet);
}

host::AttributePtr AttributeSets::AttributePart(ObjectBase& owner, std::size_t set,
                                                std::size_t attribute) {
  return Live<AttributeHandle>(owner, set, attribute);
}

void AttributeSets::Forget(Part* part) {
  for (Part** at = &live_; *at != nullptr; at = &(*at)->next_) {
    if (*at == part) {
      *at = part->next_;
      // Goes with the part when it was the last: the object may end with it.
      if (live_ != nullptr && part->owner_) live_->owner_ = std::move(part->owner_);
      return;
    }
  }
}

}  // namespace engine
