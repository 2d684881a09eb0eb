#pragma once

#include <optional>
#include <string>

namespace cli {

// Takes the user's locale from the environment, as setlocale(LC_ALL, "") does, for the
// categories that decide what this program prints: the character set (the terminal,
// line editing, letter case and the default code page), numbers printed with printf
// and JSON, and system messages (their translation, and ICU's default locale, which
// follows LC_MESSAGES). The others are never consulted; loading them would cost a
// start a dozen files. When the environment names more than one locale, every
// category is set as before.
void UseUserLocale();

// The one locale that setlocale(LC_ALL, "") would give every category, named as the
// environment `variable` gives: LC_ALL, else the category's own variable, else LANG,
// else "C" (an empty variable counts as unset). Nothing when categories differ.
std::optional<std::string> OneUserLocale(const char* (*variable)(const char* name));

}  // namespace cli
