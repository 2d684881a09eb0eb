#include "analysis/Paragraphs.h"

namespace symbol_extract {

void AppendParagraph(host::String& text, const host::String& paragraph) {
  if (!text.empty()) {
    text += kCrLf;
    text += kCrLf;
  }
  text += paragraph;
}

}  // namespace symbol_extract
