#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::terminal {

// UTF-8 for a terminal. CR LF and a lone CR become line breaks; every other control
// character shows as '?', so a text taken from a drawing cannot move the cursor,
// clear the screen or retitle the terminal.
std::string Printable(std::u16string_view text);

// The one sanitizer of what limner prints from outside (a drawing's texts, layer and
// kind names, file names) on stdout and stderr: every control character (C0, DEL, line
// breaks and tabs included) shows as \xNN, a C1 control as \u00NN, and a byte that is not
// UTF-8 as \xNN, so such a text can neither move the cursor, ring, nor retitle the
// terminal. Everything else is kept as it is.
std::string EscapeControls(std::string_view text);

// One key per caption, in order: the letter after an '&' when there is one, else the
// first free letter of the last word, then of the other words, then a free digit;
// '\0' when nothing is left. Keys are lower-case ASCII.
std::vector<char> AssignKeys(const std::vector<std::u16string>& captions);

// "Symbol Files|*.sym|All|*.*" as "Symbol Files (*.sym), All (*.*)".
std::string DescribeFilter(std::u16string_view filter);

// The extension of the filter's first pattern (".sym" for "Symbol Files|*.sym"); empty
// when it names none or any ("*.*").
std::string DefaultExtension(std::u16string_view filter);

// `name` with `extension` added when its last part has no extension of its own.
std::string WithExtension(const std::string& name, const std::string& extension);

// Whether `name` is a file that writing would replace (a link is followed).
bool IsExistingFile(const std::string& name);

// `text` broken into lines of at most `width` columns at spaces; words longer than a
// line stay whole. Existing line breaks stay. A width of 0 leaves the text as it is.
std::string Wrap(const std::string& text, std::size_t width);

}  // namespace platform::terminal
