#pragma once

#include <cstdint>
#include <memory>

#include "host/HostTypes.h"
#include "host/Variant.h"

namespace host {

// One named, typed value of an attribute set. Writing Value stores the value in the
// attribute's own type (the host coerces, as automation does).
class IAttribute : public platform::Object {
 public:
  virtual String Name() = 0;
  virtual std::int32_t TypeCode() = 0;
  virtual Variant Value() = 0;
  virtual void Value(const Variant& value) = 0;
};
using AttributePtr = std::shared_ptr<IAttribute>;

// Attributes in the order they were added; reachable by name or by position from 1.
class IAttributeSet : public platform::Object {
 public:
  virtual String Name() = 0;
  virtual std::int32_t Count() = 0;
  // No object when there is no such attribute.
  virtual AttributePtr Item(const String& name) = 0;
  virtual AttributePtr Item(std::int32_t position) = 0;
  virtual AttributePtr Add(const String& name, std::int32_t typeCode) = 0;
};
using AttributeSetPtr = std::shared_ptr<IAttributeSet>;

// The attribute sets of one drawing object, by name, in the order they were added.
class IAttributeSets : public platform::Object {
 public:
  virtual std::int32_t Count() = 0;
  virtual AttributeSetPtr Add(const String& setName) = 0;
  // By name: raises when there is no such set. By position from 1.
  virtual AttributeSetPtr Item(const String& setName) = 0;
  virtual AttributeSetPtr Item(std::int32_t position) = 0;
};
using AttributeSetsPtr = std::shared_ptr<IAttributeSets>;

}  // namespace host
