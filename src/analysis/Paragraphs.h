#pragma once

#include "host/HostTypes.h"

namespace symbol_extract {

inline constexpr char16_t kCrLf[] = u"\r\n";
inline constexpr char16_t kTab[] = u"\t";

// Adds one paragraph to the findings text: paragraphs are separated by one blank
// line, and the first starts the text with no line break before it.
inline void AppendParagraph(host::String& text, const host::String& paragraph) {
  if (!text.empty()) {
    text += kCrLf;
    text += kCrLf;
  }
  text += paragraph;
}

}  // namespace symbol_extract
