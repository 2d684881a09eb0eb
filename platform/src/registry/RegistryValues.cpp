#include "RegistryValues.h"

#include <cstring>

#include "RegistryCalls.h"
#include "RegistryFailure.h"

namespace platform::registry {

LONG ReadValue(HKEY key, std::u16string_view name, StoredValue& value) {
  return Guarded([&] {
    Transaction tx(Access::kRead);
    const OpenedKey opened = Reach(tx, key, KEY_QUERY_VALUE);
    std::optional<StoredValue> found = FindValue(tx, opened.key, name);
    if (!found) return ERROR_FILE_NOT_FOUND;
    value = std::move(*found);
    return ERROR_SUCCESS;
  });
}

LONG ReadValueBelow(HKEY key, const char16_t* subKey, std::u16string_view name,
                    StoredValue& value) {
  return Guarded([&] {
    const auto names = SplitPath(subKey);
    Transaction tx(Access::kRead);
    const OpenedKey base = Reach(tx, key, 0);
    const std::optional<KeyId> below = Walk(tx, base.key, names);
    if (!below) return ERROR_FILE_NOT_FOUND;
    std::optional<StoredValue> found = FindValue(tx, *below, name);
    if (!found) return ERROR_FILE_NOT_FOUND;
    value = std::move(*found);
    return ERROR_SUCCESS;
  });
}

// True when the value is stored already, as found under a read lock, which processes
// share; false also when looking fails, so that the write says why.
bool StoredAlready(HKEY key, std::u16string_view name, const StoredValue& value) {
  try {
    Transaction tx(Access::kRead);
    const OpenedKey opened = Reach(tx, key, KEY_SET_VALUE);
    const std::optional<StoredValue> stored = FindValue(tx, opened.key, name);
    return stored && stored->type == value.type && stored->data == value.data;
  } catch (...) {
    return false;
  }
}

LONG WriteValue(HKEY key, std::u16string_view name, const StoredValue& value) {
  return Guarded([&] {
    // Several extractions at once store the same dialog placement: none of them need
    // wait for the write lock to learn that.
    if (StoredAlready(key, name, value)) return ERROR_SUCCESS;
    Transaction tx(Access::kWrite);
    const OpenedKey opened = Reach(tx, key, KEY_SET_VALUE);
    // Storing what is there already changes nothing but would cost a sync of the file,
    // and a batch of extractions stores the same dialog placement for every drawing.
    const std::optional<StoredValue> stored = FindValue(tx, opened.key, name);
    if (!stored || stored->type != value.type || stored->data != value.data)
      PutValue(tx, opened.key, name, value);
    tx.Commit();
    return ERROR_SUCCESS;
  });
}

LONG EraseValue(HKEY key, std::u16string_view name) {
  return Guarded([&] {
    Transaction tx(Access::kWrite);
    const OpenedKey opened = Reach(tx, key, KEY_SET_VALUE);
    if (!RemoveValue(tx, opened.key, name)) return ERROR_FILE_NOT_FOUND;
    tx.Commit();
    return ERROR_SUCCESS;
  });
}

LONG Deliver(const StoredValue& value, DWORD* type, BYTE* data, DWORD* dataSize) {
  if (type) *type = value.type;
  const auto size = static_cast<DWORD>(value.data.size());
  if (!dataSize) return ERROR_SUCCESS;
  if (data && *dataSize < size) {
    *dataSize = size;
    return ERROR_MORE_DATA;
  }
  if (data && size > 0) std::memcpy(data, value.data.data(), size);
  *dataSize = size;
  return ERROR_SUCCESS;
}

bool BadQueryArguments(const DWORD* reserved, const BYTE* data, const DWORD* dataSize) {
  return reserved != nullptr || (data && !dataSize);
}

bool BadWriteArguments(const BYTE* data, DWORD dataSize) { return !data && dataSize > 0; }

bool IsStringType(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

}  // namespace platform::registry

namespace platform {

namespace {
std::u16string_view NameOf(const char16_t* name) {
  // No name is the key's default value, as an empty one is.
  return name ? std::u16string_view(name) : std::u16string_view();
}
}  // namespace

LONG RegQueryValueExW(HKEY key, const char16_t* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize) {
  if (registry::BadQueryArguments(reserved, data, dataSize)) return ERROR_INVALID_PARAMETER;
  registry::StoredValue value;
  const LONG result = registry::ReadValue(key, NameOf(valueName), value);
  return result == ERROR_SUCCESS ? registry::Deliver(value, type, data, dataSize) : result;
}

LONG RegSetValueExW(HKEY key, const char16_t* valueName, DWORD, DWORD type, const BYTE* data,
                    DWORD dataSize) {
  if (registry::BadWriteArguments(data, dataSize)) return ERROR_INVALID_PARAMETER;
  return registry::Guarded([&] {
    const registry::StoredValue value{type, std::vector<BYTE>(data, data + dataSize)};
    return registry::WriteValue(key, NameOf(valueName), value);
  });
}

LONG RegDeleteValueW(HKEY key, const char16_t* valueName) {
  return registry::EraseValue(key, NameOf(valueName));
}

}  // namespace platform
