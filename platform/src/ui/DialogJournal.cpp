/*
 * Keeps a list of dialog entries under one mutex and passes each new entry to an observer.
 */
#include "platform/ui/DialogJournal.h"

#include <utility>

namespace platform {

void DialogJournal::Record(DialogEntry entry) {
  Observer observer;
  {
    const std::lock_guard lock(mutex_);
    entries_.push_back(entry);
    // Copied under the lock, so SetObserver can replace the observer while this copy is being
    // called.
    observer = observer_;
  }
  // Outside the lock: an observer may well read the journal.
  if (observer) observer(entry);
}

std::vector<DialogEntry> DialogJournal::Entries() const {
  const std::lock_guard lock(mutex_);
  return entries_;
}

void DialogJournal::Clear() {
  const std::lock_guard lock(mutex_);
  entries_.clear();
}

void DialogJournal::SetObserver(Observer observer) {
  const std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

}  // namespace platform
