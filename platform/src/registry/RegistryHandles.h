#pragma once

#include <cstdint>
#include <optional>

#include "RegistryTree.h"

namespace platform::registry {

// The tag of HKEY_CURRENT_USER, the one predefined key this registry has.
inline constexpr std::uint32_t kCurrentUserHandle = 0x80000001u;

// What an open key handle stands for.
struct OpenedKey {
  KeyId key = kCurrentUserKey;
  REGSAM access = 0;
  std::uint64_t generation = 0;  // the database the key id belongs to
};

HKEY NewHandle(const OpenedKey& key);
// The key behind a live handle (HKEY_CURRENT_USER included); nothing for anything else,
// a closed handle among them. A handle is never dereferenced before it is found here.
std::optional<OpenedKey> LookUp(HKEY handle);
// False when `handle` is not a live heap handle.
bool Release(HKEY handle);

}  // namespace platform::registry
