// The key functions of the registry: open, create, delete, enumerate and close.

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "RegistryCalls.h"
#include "RegistryFailure.h"
#include "RegistryLocation.h"

namespace platform {

using registry::Access;
using registry::Failure;
using registry::Guarded;
using registry::KeyId;
using registry::Transaction;

namespace {

// The key that `names` lead to from `key` and the database it is in, when every one of
// them is there; nothing when one is missing, there is no database yet, the file may not
// be written (creating a key there is refused even when it exists), or looking fails: the
// write that follows then says why.
std::optional<std::pair<KeyId, std::uint64_t>> ExistingKey(
    HKEY key, const std::vector<std::u16string>& names) {
  try {
    Transaction tx(Access::kRead);
    if (!tx.Db() || sqlite3_db_readonly(tx.Db(), "main") != 0) return std::nullopt;
    const registry::OpenedKey base = registry::Reach(tx, key, 0);
    const std::optional<KeyId> found = registry::Walk(tx, base.key, names);
    if (!found) return std::nullopt;
    return std::pair{*found, tx.Generation()};
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD, REGSAM access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  return Guarded([&] {
    const auto names = registry::SplitPath(subKey);
    Transaction tx(Access::kRead);
    const registry::OpenedKey base = registry::Reach(tx, key, 0);
    // A read never creates anything: a missing key is only reported.
    const std::optional<KeyId> found = registry::Walk(tx, base.key, names);
    if (!found) return ERROR_FILE_NOT_FOUND;
    *result = registry::NewHandle({*found, access, tx.Generation()});
    return ERROR_SUCCESS;
  });
}

LONG RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD, char16_t*, DWORD options,
                     REGSAM access, const void*, HKEY* result, DWORD* disposition) {
  if (!result || !subKey) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  // Volatile keys would outlive the session here; refusing them is more honest.
  if (options != REG_OPTION_NON_VOLATILE) return ERROR_INVALID_PARAMETER;
  return Guarded([&] {
    const auto names = registry::SplitPath(subKey);
    // A key that is there already is only opened, under a read lock, which processes
    // share: extractions side by side open the same settings key for every drawing.
    if (const auto existing = ExistingKey(key, names)) {
      *result = registry::NewHandle({existing->first, access, existing->second});
      if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
      return ERROR_SUCCESS;
    }
    Transaction tx(Access::kWrite);
    const registry::OpenedKey base = registry::Reach(tx, key, 0);
    KeyId current = base.key;
    bool created = false;
    for (const auto& name : names) {
      std::optional<KeyId> child = registry::FindChild(tx, current, name);
      if (!child) {
        if (!created && !(base.access & KEY_CREATE_SUB_KEY)) throw Failure{ERROR_ACCESS_DENIED};
        child = registry::AddChild(tx, current, name);
        created = true;
      }
      current = *child;
    }
    tx.Commit();
    *result = registry::NewHandle({current, access, tx.Generation()});
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteKeyW(HKEY key, const char16_t* subKey) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  return Guarded([&] {
    const auto names = registry::SplitPath(subKey);
    Transaction tx(Access::kWrite);
    const registry::OpenedKey base = registry::Reach(tx, key, 0);
    const std::optional<KeyId> target = registry::Walk(tx, base.key, names);
    if (!target) return ERROR_FILE_NOT_FOUND;
    if (*target == registry::kCurrentUserKey || registry::HasChildren(tx, *target)) {
      return ERROR_ACCESS_DENIED;
    }
    registry::DeleteBelow(tx, *target, true);
    tx.Commit();
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteTreeW(HKEY key, const char16_t* subKey) {
  return Guarded([&] {
    const auto names = registry::SplitPath(subKey);
    Transaction tx(Access::kWrite);
    if (names.empty()) {
      // Without a sub-key the key stays and loses its values and sub-keys.
      const registry::OpenedKey base =
          registry::Reach(tx, key, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE);
      registry::DeleteBelow(tx, base.key, false);
    } else {
      const registry::OpenedKey base = registry::Reach(tx, key, 0);
      const std::optional<KeyId> target = registry::Walk(tx, base.key, names);
      if (!target) return ERROR_FILE_NOT_FOUND;
      registry::DeleteBelow(tx, *target, true);
    }
    tx.Commit();
    return ERROR_SUCCESS;
  });
}

LONG RegEnumKeyExW(HKEY key, DWORD index, char16_t* name, DWORD* nameLength, DWORD*,
                   char16_t* keyClass, DWORD* classLength, void* lastWriteTime) {
  if (!name || !nameLength || (keyClass && !classLength)) return ERROR_INVALID_PARAMETER;
  return Guarded([&] {
    Transaction tx(Access::kRead);
    const registry::OpenedKey base = registry::Reach(tx, key, KEY_ENUMERATE_SUB_KEYS);
    const std::optional<registry::ChildKey> child = registry::NthChild(tx, base.key, index);
    if (!child) return ERROR_NO_MORE_ITEMS;
    // The length counts characters, the terminator in the buffer's but not in the
    // answer's.
    if (child->name.size() >= *nameLength) return ERROR_MORE_DATA;
    std::memcpy(name, child->name.data(), child->name.size() * sizeof(char16_t));
    name[child->name.size()] = u'\0';
    *nameLength = static_cast<DWORD>(child->name.size());
    // Keys have no class here.
    if (keyClass && *classLength > 0) keyClass[0] = u'\0';
    if (classLength) *classLength = 0;
    if (lastWriteTime) std::memcpy(lastWriteTime, &child->lastWriteTime, sizeof(std::uint64_t));
    return ERROR_SUCCESS;
  });
}

LONG RegCloseKey(HKEY key) {
  // Predefined keys are never really opened, so closing one is a harmless success.
  if (key == PredefinedKey(registry::kCurrentUserHandle)) return ERROR_SUCCESS;
  return registry::Release(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

std::string RegistryFile() {
  try {
    return registry::RegistryPath();
  } catch (const registry::Failure&) {
    return {};
  }
}

std::string TakeRegistryFailure() { return registry::TakeFailure(); }

}  // namespace platform
