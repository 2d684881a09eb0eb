#include <iterator>
#include <optional>

#include "form/frmSymbolExtract.h"
#include "platform/Strings.h"
#include "support/ErrorReporting.h"
#include "support/ObjectRequired.h"

namespace symbol_extract {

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

// What each CLASS text holds, top to bottom, for a symbol and for a label.
enum class Slot { ClassName, FileStem, LabelText, AnyAnswer, Flag5, Flag6, Flag7 };
constexpr Slot kSymbolSlots[] = {Slot::ClassName, Slot::FileStem, Slot::AnyAnswer, Slot::AnyAnswer,
                                 Slot::Flag5,     Slot::Flag6,    Slot::Flag7};
constexpr Slot kLabelSlots[] = {Slot::ClassName, Slot::LabelText, Slot::FileStem, Slot::AnyAnswer,
                                Slot::AnyAnswer, Slot::Flag6,     Slot::Flag7};

// Applies one CLASS text to the definition. False when the text does not fit its
// position; texts after the seventh change nothing.
bool ApplyText(bool isSymbol, std::int32_t position, const host::String& text,
               const std::optional<host::VBool>& answer, SymbolDefinition& definition) {
  const auto& slots = isSymbol ? kSymbolSlots : kLabelSlots;
  if (position < 1 || position > static_cast<std::int32_t>(std::size(slots))) return true;
  switch (slots[position - 1]) {
    case Slot::ClassName:
      definition.ClassName = text;
      return true;
    case Slot::LabelText:
      definition.LabelText = text;
      return true;
    case Slot::FileStem:
      // A label's file stem must not read as a yes or no (a symbol's is never read so).
      if (answer) return false;
      definition.DefaultFileName = text + kFileExtension;
      return true;
    case Slot::AnyAnswer:
      return answer.has_value();
    case Slot::Flag5:
      return TakeAnswer(answer, definition.ClassFlag5);
    case Slot::Flag6:
      return TakeAnswer(answer, definition.ClassFlag6);
    case Slot::Flag7:
      return TakeAnswer(answer, definition.ClassFlag7);
  }
  return true;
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
      if (!ApplyText(host::IsTrue(definition.IsSymbol), position, text, answer, definition)) {
        return false;
      }
    }
  } catch (const host::HostError& error) {
    // Reported without a procedure name; the texts read so far stand and the caller
    // adds no finding of its own.
    ReportHostError(error, u"");
    return true;
  }
  return true;
}

}  // namespace symbol_extract
