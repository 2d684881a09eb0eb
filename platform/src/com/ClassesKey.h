#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::com_detail {

// The default value (a string) of a key below HKEY_CURRENT_USER\Software\Classes, or
// nothing when the key, its default value or a string in it is missing.
std::optional<std::u16string> ReadClassesDefault(std::u16string_view subKey);

}  // namespace platform::com_detail
