#pragma once

// Turning model strings into DXF string values. Every value is one line of the file,
// so nothing here may let a line break through: a line break inside a value would
// end it early and let the rest be read as group codes.

#include <string>
#include <string_view>
#include <vector>

namespace dxf::writer {

bool IsValidUtf8(std::string_view s);

// Bytes of the UTF-8 character that starts at s[i]; 0 when no valid one starts there
// (overlong forms, surrogates and code points past U+10FFFF count as invalid).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i);

// One-line values (everything but MTEXT): a line break (CR LF, CR or LF) becomes one
// space, as does any other control character but the tab.
std::string SingleLine(std::string_view s);

// Readers turn "\U+XXXX" and "\M+nXXXX" into characters in every string; a backslash
// that would start one is written as the escape of a backslash, so the text comes back
// as it was.
std::string EscapeUnicodeSequences(std::string_view s);

// TEXT, ATTRIB and ATTDEF values: SingleLine, then a run of two or more '%' is written
// as "%%%" per sign, so "%%d" stays those three characters instead of becoming a
// degree sign; then EscapeUnicodeSequences.
std::string TextValue(std::string_view s);

// The MTEXT content string in pieces of at most `chunkBytes` bytes: all but the last
// go to 3 groups, the last to group 1. Line breaks become \P and tabs ^I. Pieces end
// on UTF-8 character boundaries and never inside an escape ("\\", "\U+XXXX", "^I"),
// so a reader that decodes each piece alone still gets the same text.
std::vector<std::string> MTextChunks(std::string_view raw, std::size_t chunkBytes = 250);

}  // namespace dxf::writer
