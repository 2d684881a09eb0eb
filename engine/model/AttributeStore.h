#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/model/FaultContext.h"
#include "host/AttributeSets.h"

// The attribute sets of a drawing object. Names are compared exactly, as the host's
// data model stores them.
namespace engine {

// What a set shares with its attributes: whom each operation asks first, and the set's
// name. An object may carry many attributes, each of which would otherwise hold both.
struct AttributeSetInfo {
  FaultContext context;
  host::String name;
};

class Attribute : public host::IAttribute {
 public:
  Attribute(std::shared_ptr<const AttributeSetInfo> set, host::String name, std::int32_t type);
  host::String Name() override { return name_; }
  std::int32_t TypeCode() override { return type_; }
  host::Variant Value() override;
  // Stores the value coerced to the attribute's type; raises 6 or 13 when it cannot.
  void Value(const host::Variant& value) override;

  const host::String& NameRef() const { return name_; }
  std::int32_t Type() const { return type_; }
  const host::Variant& Stored() const { return value_; }
  void Store(host::Variant value) { value_ = std::move(value); }

 private:
  std::shared_ptr<const AttributeSetInfo> set_;
  host::String name_;
  std::int32_t type_;
  host::Variant value_;
};

class AttributeSet : public host::IAttributeSet {
 public:
  AttributeSet(FaultContext context, host::String name);
  host::String Name() override { return info_->name; }
  std::int32_t Count() override;
  host::AttributePtr Item(const host::String& name) override;
  host::AttributePtr Item(std::int32_t position) override;
  // Raises 5 for a type code other than 3, 5, 8 and 11, and 457 for a name already
  // in the set.
  host::AttributePtr Add(const host::String& name, std::int32_t typeCode) override;

  const host::String& NameRef() const { return info_->name; }
  const std::vector<std::shared_ptr<Attribute>>& Attributes() const { return attributes_; }
  std::shared_ptr<Attribute> Find(const host::String& name) const;
  std::shared_ptr<Attribute> Append(const host::String& name, std::int32_t typeCode);

 private:
  std::shared_ptr<const AttributeSetInfo> info_;  // shared with its attributes
  std::vector<std::shared_ptr<Attribute>> attributes_;
};

class AttributeSets : public host::IAttributeSets {
 public:
  explicit AttributeSets(FaultContext context) : context_(std::move(context)) {}
  std::int32_t Count() override;
  // Raises 457 when a set of that name exists: callers look before they add.
  host::AttributeSetPtr Add(const host::String& setName) override;
  // Raises 5 when there is no such set.
  host::AttributeSetPtr Item(const host::String& setName) override;
  // Raises 9 outside 1..Count.
  host::AttributeSetPtr Item(std::int32_t position) override;

  const std::vector<std::shared_ptr<AttributeSet>>& Sets() const { return sets_; }
  std::shared_ptr<AttributeSet> Find(const host::String& name) const;
  std::shared_ptr<AttributeSet> Append(const host::String& name);
  // Raises 5 when there is no such set, without asking the fault plan.
  std::shared_ptr<AttributeSet> Get(const host::String& name) const;
  // Copies of another object's sets, with their values, as this object's own.
  void CopyFrom(const AttributeSets& other);

 private:
  FaultContext context_;
  std::vector<std::shared_ptr<AttributeSet>> sets_;
};

}  // namespace engine
