#pragma once

#include <optional>

#include "host/HostTypes.h"
#include "host/RadApplication.h"

namespace symbol_extract {

// The RAD application's current selection set. Callers fetch it anew for every walk
// and every Add rather than keeping it, since the host may hand out a new set.
// Raises 91 when there is no application or no set.
host::SelectSetPtr ActiveSelectSetOf(const host::RadApplicationPtr& radApp);

// One walk of a selection set with its standard enumerator, in the host's order.
// The walk is live (objects added meanwhile are met later), so it is never copied
// into a list first. It hands out each object borrowed: most walks only ask the
// objects about themselves, and a reference per object would cost two atomic counts
// every step. The object is valid while it stays in the set, so a walk that takes
// objects out of it (converting, ungrouping) shares an object first.
class SelectionWalk {
 public:
  explicit SelectionWalk(host::SelectSetPtr set);
  // No object when the walk is over. Inline: every reader calls it for every object.
  host::IDrawingObject* Next() { return enumerator_->NextBorrowed(held_); }
  // A reference of its own to the object Next last returned, for a walk that keeps it
  // or takes it out of the set.
  host::DrawingObjectPtr Share() { return enumerator_->Share(held_); }

 private:
  host::SelectSetPtr set_;
  host::SelectSetEnumeratorPtr enumerator_;
  host::DrawingObjectPtr held_;  // where a host without borrowing parks its reference
};

// A walk for a reader that traps its own errors: a failure to fetch the set, start
// the walk or move on is reported under the reader's name and ends the walk.
class ReportingSelectionWalk {
 public:
  ReportingSelectionWalk(const host::RadApplicationPtr& radApp, const char16_t* procedure);
  // No object when the walk is over or cannot go on.
  host::IDrawingObject* Next() {
    if (!walk_) return nullptr;
    try {
      return walk_->Next();
    } catch (const host::HostError& error) {
      return Stop(error);
    }
  }
  // As SelectionWalk::Share; only after Next returned an object.
  host::DrawingObjectPtr Share() { return walk_->Share(); }

 private:
  // Reports the error and ends the walk; no object.
  host::IDrawingObject* Stop(const host::HostError& error);

  std::optional<SelectionWalk> walk_;
  const char16_t* procedure_;
};

}  // namespace symbol_extract
