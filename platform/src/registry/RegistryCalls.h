#pragma once

#include <string>
#include <vector>

#include "RegistryHandles.h"

namespace platform::registry {

// The key behind `handle`, checked in this order: a live handle (else
// ERROR_INVALID_HANDLE), opened with every right in `needed` (else ERROR_ACCESS_DENIED),
// a key still there in this database (else ERROR_KEY_DELETED). Raises a Failure.
OpenedKey Reach(const Transaction& tx, HKEY handle, REGSAM needed);

// The names of a backslash-separated key path; none for a null or empty path. One
// trailing backslash is allowed; an empty name anywhere else raises ERROR_BAD_PATHNAME.
std::vector<std::u16string> SplitPath(const char16_t* subKey);

// The key reached from `from` by `names`, or nothing when one of them is missing.
std::optional<KeyId> Walk(const Transaction& tx, KeyId from,
                          const std::vector<std::u16string>& names);

}  // namespace platform::registry
