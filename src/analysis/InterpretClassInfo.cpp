#include <optional>

#include "analysis/ObjectRequired.h"
#include "commands/frmSymbolExtract.h"
#include "platform/Strings.h"
#include "support/ErrorReporting.h"

namespace {

constexpr char16_t kFileExtension[] = u".sym";

// "yes" or "no" in any letter case, nothing more: no trimming, no other words.
std::optional<host::VBool> YesNoAnswer(const host::String& text) {
  const host::String lower = platform::ToLower(text);
  if (lower == u"yes") return host::kTrue;
  if (lower == u"no") return host::kFalse;
  return std::nullopt;
}

// A position that must hold a yes or no, and keeps it in the field.
bool TakeAnswer(const std::optional<host::VBool>& answer, host::VBool& field) {
  if (!answer) return false;
  field = *answer;
  return true;
}

// Applies one CLASS text to the definition. False when the text does not fit its
// position.
bool ApplySymbolText(std::int32_t position, const host::String& text,
                     const std::optional<host::VBool>& answer, SymbolDefinition& definition) {
  switch (position) {
    case 1:
      definition.ClassName = text;
      return true;
    case 2:
      definition.DefaultFileName = text + kFileExtension;
      return true;
    case 3:
    case 4:
      return answer.has_value();
    case 5:
      return TakeAnswer(answer, definition.ClassFlag5);
    case 6:
      return TakeAnswer(answer, definition.ClassFlag6);
    case 7:
      return TakeAnswer(answer, definition.ClassFlag7);
    default:
      return true;
  }
}

bool ApplyLabelText(std::int32_t position, const host::String& text,
                    const std::optional<host::VBool>& answer, SymbolDefinition& definition) {
  switch (position) {
    case 1:
      definition.ClassName = text;
      return true;
    case 2:
      definition.LabelText = text;
      return true;
    case 3:
      // A label's file stem must not read as a yes or no.
      if (answer) return false;
      definition.DefaultFileName = text + kFileExtension;
      return true;
    case 4:
    case 5:
      return answer.has_value();
    case 6:
      return TakeAnswer(answer, definition.ClassFlag6);
    case 7:
      return TakeAnswer(answer, definition.ClassFlag7);
    default:
      return true;
  }
}

}  // namespace

bool frmSymbolExtract::InterpretClassInfo(ClassTextCollection& texts,
                                          SymbolDefinition& definition) {
  try {
    for (std::int32_t position = 1; position <= texts.Count(); ++position) {
      const host::String text = RequireObject(texts.Item(position)).Text();
      std::optional<host::VBool> answer;
      // Positions 1 and 2 are taken whatever they say.
      if (position >= 3) answer = YesNoAnswer(text);
      const bool fits = host::IsTrue(definition.IsSymbol)
                            ? ApplySymbolText(position, text, answer, definition)
                            : ApplyLabelText(position, text, answer, definition);
      if (!fits) return false;
    }
  } catch (const host::HostError& error) {
    // Reported without a procedure name; the texts read so far stand and the caller
    // adds no finding of its own.
    ReportHostError(error, u"");
    return true;
  }
  return true;
}
