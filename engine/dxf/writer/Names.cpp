/*
 * Compares, quotes and checks the names of table entries. FoldedName supplies the key by which
 * NameSet recognises a name in another letter case, while the spelling itself is kept for output.
 * CheckTableName refuses a name byte by byte and uses Quoted to keep its message readable.
 */
#include "engine/dxf/writer/Names.h"

#include <unicode/unistr.h>

#include <cstdio>

#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/TextValues.h"

namespace dxf::writer {

std::string FoldedName(std::string_view name) {
  // Malformed bytes turn into U+FFFD here, so two different broken names could fold alike;
  // validity has to be checked separately.
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(name.data(), static_cast<std::int32_t>(name.size())));
  std::string folded;
  text.foldCase().toUTF8String(folded);
  return folded;
}

std::string Quoted(std::string_view name) {
  std::string out = "\"";
  for (std::size_t i = 0; i < name.size();) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    std::size_t length = Utf8SequenceLength(name, i);
    // A bad byte is escaped alone and the scan resumes at the next one: a, byte 07, b becomes
    // "a\x07b".
    if (c < 0x20 || c == 0x7F || length == 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
      i += 1;
    } else {
      out.append(name.substr(i, length));
      i += length;
    }
  }
  return out + "\"";
}

bool NameSet::Add(std::string_view name) {
  if (!folded_.insert(FoldedName(name)).second) return false;
  names_.emplace_back(name);
  return true;
}

bool NameSet::Contains(std::string_view name) const { return folded_.count(FoldedName(name)) > 0; }

void CheckTableName(std::string_view name, std::string_view what, bool leadingStarAllowed) {
  auto refuse = [&](std::string_view why) {
    throw WriteError(std::string(what) + " " + Quoted(name) + " " + std::string(why));
  };
  if (name.empty()) throw WriteError(std::string(what) + " is empty");
  if (!IsValidUtf8(name)) refuse("is not valid UTF-8");
  constexpr std::string_view kForbidden = "<>/\\\":;?*|=`";
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) refuse("holds a control character");
    // Only the first character is exempt: with the flag set "*U1" passes and "A*1" is refused.
    if (i == 0 && leadingStarAllowed && c == '*') continue;
    if (kForbidden.find(static_cast<char>(c)) != std::string_view::npos)
      refuse(std::string("holds '") + static_cast<char>(c) + "', which DXF names may not hold");
  }
}

}  // namespace dxf::writer
