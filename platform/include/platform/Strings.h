#pragma once

#include <string>
#include <string_view>

namespace platform {

// Host strings are UTF-16; files, terminals and the database speak UTF-8.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// File names are bytes, not always valid UTF-8. FromFileName keeps every byte: one
// that does not decode becomes U+DC80 + byte, an unpaired surrogate that no text holds,
// and ToFileName gives the byte back, so such a name reaches the file system unchanged.
std::u16string FromFileName(std::string_view bytes);
std::string ToFileName(std::u16string_view name);

// ANSI code page (Windows-1252) used by the "A" registry calls. Characters that it
// cannot hold become '?'.
std::string ToAnsi(std::u16string_view text);
std::u16string FromAnsi(std::string_view text);

// Case handling follows Unicode (ICU), never a hand-made table.
std::u16string ToLower(std::u16string_view text);
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);

}  // namespace platform
