#pragma once

#include <string_view>

#include "RegistryTree.h"

namespace platform::registry {

// The value calls without their text conversions, shared by the "A" and "W" calls.
LONG ReadValue(HKEY key, std::u16string_view name, StoredValue& value);
LONG WriteValue(HKEY key, std::u16string_view name, const StoredValue& value);
LONG EraseValue(HKEY key, std::u16string_view name);

// The value `name` of the key `subKey` below `key`: what opening that key, querying the
// value and closing the key would give, in one transaction instead of three.
LONG ReadValueBelow(HKEY key, const char16_t* subKey, std::u16string_view name, StoredValue& value);

// Hands a value to a caller's buffer: its type, its size alone when there is no buffer,
// ERROR_MORE_DATA with the size needed when the buffer is too small (the buffer is then
// left as it was).
LONG Deliver(const StoredValue& value, DWORD* type, BYTE* data, DWORD* dataSize);

// A query's or a write's pointers that no call can serve.
bool BadQueryArguments(const DWORD* reserved, const BYTE* data, const DWORD* dataSize);
bool BadWriteArguments(const BYTE* data, DWORD dataSize);

bool IsStringType(DWORD type);

}  // namespace platform::registry
