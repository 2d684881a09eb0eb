#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::terminal {

// UTF-8 for a terminal. CR LF and a lone CR become line breaks; every other control
// character shows as '?', so a text taken from a drawing cannot move the cursor,
// clear the screen or retitle the terminal.
std::string Printable(std::u16string_view text);

// One key per caption, in order: the letter after an '&' when there is one, else the
// first free letter of the last word, then of the other words, then a free digit;
// '\0' when nothing is left. Keys are lower-case ASCII.
std::vector<char> AssignKeys(const std::vector<std::u16string>& captions);

// "Symbol Files|*.sym|All|*.*" as "Symbol Files (*.sym), All (*.*)".
std::string DescribeFilter(std::u16string_view filter);

}  // namespace platform::terminal
