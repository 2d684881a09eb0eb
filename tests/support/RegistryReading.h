#pragma once

#include <optional>
#include <set>
#include <string>

#include "support/TempRegistry.h"

// Paths of every key below HKEY_CURRENT_USER\<root>, relative to it, "A\B" for nested keys.
std::set<std::u16string> KeysBelow(const std::u16string& root);

// A string value, or nothing when the key or value is missing or holds no string.
std::optional<std::u16string> ReadString(const std::u16string& keyPath,
                                         const std::u16string& valueName = u"");

// Creates the key and sets a string value in it; false when the registry refuses.
bool WriteString(const std::u16string& keyPath, const std::u16string& valueName,
                 const std::u16string& value);

// A file of the given bytes in the folder.
std::string WriteFile(const std::string& folder, const std::string& name, const std::string& bytes);
