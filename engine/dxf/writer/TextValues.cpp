/*
 * Prepares strings for DXF values and checks their UTF-8. One-line texts lose their line breaks
 * and control characters first and are escaped afterwards, so the escapes are made on the final
 * characters. MTEXT content is rewritten in a first pass and cut into pieces in a second, which
 * measures units on the rewritten text. Utf8SequenceLength serves both the validity check and the
 * cutting.
 */
#include "engine/dxf/writer/TextValues.h"

#include <algorithm>
#include <cstdint>

namespace dxf::writer {

// `i` must be below s.size(), since the lead byte is read unchecked.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  // Testing the end of the string here keeps the loop below from reading past it when a character
  // is cut short.
  if (length == 0 || lead > 0xF4 || i + length > s.size()) return 0;
  // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. E2 82 AC starts as 0x2, becomes 0x82 and ends as 0x20AC.
  std::uint32_t code = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Indexed by length, the smallest code point that needs that many bytes. C0 80 decodes to 0,
  // below 0x80, and is refused as overlong.
  static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

namespace {

bool IsControl(char c) {
  // Without the cast, bytes of UTF-8 characters would be negative where char is signed and count
  // as control characters.
  unsigned char u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

// Calls `emit(piece, isLineBreak)`: a line break (CR LF, CR or LF) is one piece.
template <typename Emit>
void ForEachLineBreakOrChar(std::string_view s, Emit emit) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      emit('\n', true);
      ++i;
    } else {
      emit(s[i], s[i] == '\r' || s[i] == '\n');
    }
  }
}

// Looks only at the three leading characters, not at the digits after them, so an incomplete
// sequence counts as one too.
bool StartsUnicodeSequence(std::string_view s, std::size_t i) {
  if (s[i] != '\\' || i + 2 >= s.size() || s[i + 2] != '+') return false;
  char kind = s[i + 1];
  return kind == 'U' || kind == 'u' || kind == 'M' || kind == 'm';
}

// Bytes of the unit starting at raw[i] that must stay in one piece.
std::size_t MTextUnitLength(std::string_view raw, std::size_t i) {
  std::size_t next = 1;
  if (raw[i] == '\\' && i + 1 < raw.size()) {
    if (StartsUnicodeSequence(raw, i)) {
      next = raw[i + 1] == 'U' || raw[i + 1] == 'u' ? 7 : 8;
    } else {
      // The backslash stays with the whole character after it: two bytes for "\P", four when a
      // three-byte character follows.
      next = 1 + Utf8SequenceLength(raw, i + 1);
    }
  } else if (raw[i] == '^' && i + 1 < raw.size()) {
    next = 1 + Utf8SequenceLength(raw, i + 1);
  } else {
    next = Utf8SequenceLength(raw, i);
  }
  // An invalid byte has length 0 and is raised to 1, so the caller's loop always moves on; a
  // sequence cut off by the end of the text is limited to what is left.
  return std::min(std::max<std::size_t>(next, 1), raw.size() - i);
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = Utf8SequenceLength(s, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string SingleLine(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  ForEachLineBreakOrChar(s, [&](char c, bool lineBreak) {
    out += lineBreak || (IsControl(c) && c != '\t') ? ' ' : c;
  });
  return out;
}

std::string EscapeUnicodeSequences(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (StartsUnicodeSequence(s, i)) {
      // Only the backslash is replaced: "\U+0041" becomes "\U+005CU+0041", which reads back as the
      // original seven characters.
      out += "\\U+005C";
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string TextValue(std::string_view s) {
  // Most texts need none of it: no control character, no '%' and no backslash.
  if (std::none_of(s.begin(), s.end(),
                   [](char c) { return IsControl(c) || c == '%' || c == '\\'; }))
    return std::string(s);
  const std::string line = SingleLine(s);
  std::string out;
  out.reserve(line.size() + 8);
  for (std::size_t i = 0; i < line.size();) {
    std::size_t run = 0;
    while (i + run < line.size() && line[i + run] == '%') ++run;
    // A single '%' is copied as it is, so "50%" stays unchanged, while the two signs in "%%d"
    // become six.
    if (run >= 2) {
      for (std::size_t k = 0; k < run; ++k) out += "%%%";
      i += run;
    } else {
      // The '%' signs written above neither start nor end a sequence, so the line
      // tells where one starts just as the escaped text would.
      if (StartsUnicodeSequence(line, i)) {
        out += "\\U+005C";
      } else {
        out += line[i];
      }
      ++i;
    }
  }
  return out;
}

std::vector<std::string> MTextChunks(std::string_view raw, std::size_t chunkBytes) {
  std::string text;
  text.reserve(raw.size());
  ForEachLineBreakOrChar(raw, [&](char c, bool lineBreak) {
    if (lineBreak) {
      text += "\\P";
    } else if (c == '\t') {
      text += "^I";
    } else {
      text += IsControl(c) ? ' ' : c;
    }
  });

  std::vector<std::string> chunks;
  std::string current;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t unit = MTextUnitLength(text, i);
    // With 249 bytes collected and a limit of 250, a two-byte "\P" starts the next piece. The test
    // for an empty piece lets a unit longer than the limit go out alone, without an empty piece
    // before it.
    if (!current.empty() && current.size() + unit > chunkBytes) {
      chunks.push_back(std::move(current));
      current.clear();
    }
    current.append(text, i, unit);
    i += unit;
  }
  // Done even when nothing was collected, so the result has at least one piece and an empty text
  // gives one empty string.
  chunks.push_back(std::move(current));
  return chunks;
}

}  // namespace dxf::writer
