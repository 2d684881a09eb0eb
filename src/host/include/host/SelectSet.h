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
  // The next object as Next would give it, without a reference of its own: valid while
  // the object stays in the set. For walks that only ask the objects about themselves,
  // which need not pay for a reference per object. A host with no cheaper way hands out
  // a reference in `held` and returns its object.
  virtual IDrawingObject* NextBorrowed(DrawingObjectPtr& held) {
    held = Next();
    return held.get();
  }
  // A reference of its own to the object NextBorrowed last returned, while that object
  // is still in the set; `held` is what that call handed out.
  virtual DrawingObjectPtr Share(const DrawingObjectPtr& held) { return held; }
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
