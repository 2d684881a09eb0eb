#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/HostTypes.h"

namespace symbol_extract {

// 32-bit settings of the current user, each a REG_DWORD under HKEY_CURRENT_USER.
// Neither procedure lets a failure reach its caller: both report it and go on.

// The stored value, or `defaultValue` when there is none that is a REG_DWORD of at
// most four bytes. 0 after a reported failure.
std::int32_t GetRegistryLong(const host::String& keyPath, const host::String& valueName,
                             std::int32_t& defaultValue);

// Writes `value` as a REG_DWORD, creating the key path as needed. False when it was not
// written (for one, a longer value of that name is there and is kept).
host::VBool SaveRegistryLong(const host::String& keyPath, const host::String& valueName,
                             std::int32_t value);

// Several settings of one key, each as the procedure above takes it alone, in one look
// at the registry rather than a few for every value: a dialog keeps its placement so.

// The stored value of each name; nothing where GetRegistryLong would give the default.
// 0 for each after a reported failure.
std::vector<std::optional<std::int32_t>> GetRegistryLongs(
    const host::String& keyPath, const std::vector<host::String>& valueNames);

struct RegistryLong {
  host::String valueName;
  std::int32_t value = 0;
};

// Writes the values in order and answers for each as SaveRegistryLong would. When every
// one is stored already nothing is written, and no other process waits for that.
std::vector<host::VBool> SaveRegistryLongs(const host::String& keyPath,
                                           const std::vector<RegistryLong>& values);

}  // namespace symbol_extract
