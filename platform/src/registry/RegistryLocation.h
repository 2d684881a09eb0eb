#pragma once

#include <string>

namespace platform::registry {

// The database file of the current user: $LIMNER_REGISTRY, else
// $XDG_CONFIG_HOME/limner/registry.sqlite, else ~/.config/limner/registry.sqlite.
// Raises a Failure when there is no home folder to put it in.
std::string RegistryPath();

// The text NoteFailure kept last on this thread, forgotten once taken.
std::string TakeFailure();

// Creates the missing folders above `file` (mode 0700) and the file itself (mode 0600)
// when it is not there yet. Raises a Failure when either cannot be made.
void PrepareDatabaseFile(const std::string& file);

}  // namespace platform::registry
