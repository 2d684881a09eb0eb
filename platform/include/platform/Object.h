#pragma once

#include <memory>

namespace platform {

// Base of every automation object that crosses a component boundary: host objects,
// controls, companion components. A caller that needs a particular interface asks for
// it with std::dynamic_pointer_cast, as a late-bound caller would query for it.
class Object {
 public:
  virtual ~Object() = default;

 protected:
  Object() = default;
  Object(const Object&) = default;
  Object& operator=(const Object&) = default;
};

using ObjectPtr = std::shared_ptr<Object>;

}  // namespace platform
