#include "analysis/SelectionWalk.h"

#include "analysis/ObjectRequired.h"

host::SelectSetPtr ActiveSelectSetOf(const host::RadApplicationPtr& radApp) {
  host::SelectSetPtr set = RequireObject(radApp).ActiveSelectSet();
  RequireObject(set);
  return set;
}

SelectionWalk::SelectionWalk(host::SelectSetPtr set)
    : set_(std::move(set)), enumerator_(RequireObject(set_).NewEnum()) {
  RequireObject(enumerator_);
}

host::DrawingObjectPtr SelectionWalk::Next() { return enumerator_->Next(); }
