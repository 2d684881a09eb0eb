#pragma once

#include <cstdint>
#include <memory>

#include "host/DrawingObject.h"

namespace host {

// Walks a selection set. The walk is live: objects added during it are met after the
// ones that were there; objects that leave the set are not met again.
class ISelectSetEnumerator : public platform::Object {
 public:
  // No object when the walk is over.
  virtual DrawingObjectPtr Next() = 0;
};
using SelectSetEnumeratorPtr = std::shared_ptr<ISelectSetEnumerator>;

class ISelectSet : public platform::Object {
 public:
  virtual std::int32_t Count() = 0;
  // An object is in a set once; adding it again changes nothing.
  virtual void Add(const DrawingObjectPtr& object) = 0;
  virtual SelectSetEnumeratorPtr NewEnum() = 0;
};
using SelectSetPtr = std::shared_ptr<ISelectSet>;

}  // namespace host
