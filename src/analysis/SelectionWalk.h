#pragma once

#include "host/RadApplication.h"

// The RAD application's current selection set. Callers fetch it anew for every walk
// and every Add rather than keeping it, since the host may hand out a new set.
// Raises 91 when there is no application or no set.
host::SelectSetPtr ActiveSelectSetOf(const host::RadApplicationPtr& radApp);

// One walk of a selection set with its standard enumerator, in the host's order.
// The walk is live (objects added meanwhile are met later), so it is never copied
// into a list first.
class SelectionWalk {
 public:
  explicit SelectionWalk(host::SelectSetPtr set);
  // No object when the walk is over.
  host::DrawingObjectPtr Next();

 private:
  host::SelectSetPtr set_;
  host::SelectSetEnumeratorPtr enumerator_;
};
