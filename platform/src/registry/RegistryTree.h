#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RegistryStore.h"

namespace platform::registry {

using KeyId = std::int64_t;
// HKEY_CURRENT_USER: the same key in every database, even before the file exists.
inline constexpr KeyId kCurrentUserKey = 1;

struct StoredValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

struct ChildKey {
  std::u16string name;
  std::uint64_t lastWriteTime = 0;  // 100 ns ticks since 1601, as FILETIME counts
};

// The key and value tables, read and written within one transaction. Names are found
// case-insensitively (Unicode case folding) and keep the spelling they were made with.
bool KeyExists(const Transaction& tx, KeyId key);
std::optional<KeyId> FindChild(const Transaction& tx, KeyId parent, std::u16string_view name);
KeyId AddChild(const Transaction& tx, KeyId parent, std::u16string_view name);
bool HasChildren(const Transaction& tx, KeyId key);
std::optional<ChildKey> NthChild(const Transaction& tx, KeyId parent, std::uint32_t index);
// Removes the values of `key` and every key below it; the key itself too when
// `includingKey`.
void DeleteBelow(const Transaction& tx, KeyId key, bool includingKey);

std::optional<StoredValue> FindValue(const Transaction& tx, KeyId key, std::u16string_view name);
void PutValue(const Transaction& tx, KeyId key, std::u16string_view name, const StoredValue& value);
bool RemoveValue(const Transaction& tx, KeyId key, std::u16string_view name);

}  // namespace platform::registry
