#pragma once

#include <optional>
#include <string>

namespace platform::terminal {

// Reads one line from a person at a terminal with line editing (arrow keys, Home and
// End, Ctrl-A/E/K/U/W), the lines entered before in this process as history (Up and
// Down), and Tab completing file names. The line comes without its line break;
// nothing at the end of input or on Ctrl-D, which cancels whatever was typed. `input` and `output`
// stay the caller's.
std::optional<std::string> EditLine(int input, int output, const std::string& prompt);

// Whether lines can be edited: false when the line editor library cannot be loaded, and
// then a line is read as typed.
bool LineEditing();

}  // namespace platform::terminal
