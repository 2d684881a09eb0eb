#pragma once

#include <cstdint>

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

}  // namespace symbol_extract
