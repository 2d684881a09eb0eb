#include "analysis/Paragraphs.h"

void AppendParagraph(host::String& text, const host::String& paragraph) {
  if (!text.empty()) {
    text += kCrLf;
    text += kCrLf;
  }
  text += paragraph;
}
