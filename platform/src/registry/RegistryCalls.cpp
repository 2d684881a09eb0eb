/*
 * Turns a handle and a path into a key id for the registry calls. They split the path first, then
 * use Reach and Walk within one transaction, since a key id has meaning only in its own database.
 */
#include "RegistryCalls.h"

#include <algorithm>

#include "RegistryFailure.h"

namespace platform::registry {

OpenedKey Reach(const Transaction& tx, HKEY handle, REGSAM needed) {
  const std::optional<OpenedKey> opened = LookUp(handle);
  if (!opened) throw Failure{ERROR_INVALID_HANDLE};
  if ((opened->access & needed) != needed) throw Failure{ERROR_ACCESS_DENIED};
  // The root has the same id in every database, and LookUp gives it generation 0, so it is exempt
  // from the comparison.
  const bool sameDatabase = opened->key == kCurrentUserKey || opened->generation == tx.Generation();
  if (!sameDatabase || !KeyExists(tx, opened->key)) throw Failure{ERROR_KEY_DELETED};
  return *opened;
}

std::vector<std::u16string> SplitPath(const char16_t* subKey) {
  std::vector<std::u16string> names;
  if (!subKey) return names;
  const std::u16string path(subKey);
  std::size_t start = 0;
  // `<=` lets a trailing backslash yield a last empty name: "a\" gives "a" and "", and the latter
  // is dropped below.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(u'\\', start), path.size());
    names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (names.back().empty()) names.pop_back();
  for (const auto& name : names) {
    if (name.empty()) throw Failure{ERROR_BAD_PATHNAME};
  }
  return names;
}

std::optional<KeyId> Walk(const Transaction& tx, KeyId from,
                          const std::vector<std::u16string>& names) {
  KeyId current = from;
  for (const auto& name : names) {
    const std::optional<KeyId> child = FindChild(tx, current, name);
    if (!child) return std::nullopt;
    current = *child;
  }
  return current;
}

}  // namespace platform::registry
