/*
 * Turns a message box style into the buttons it shows and the answers that Enter, Esc and
 * withdrawal stand for, and runs a box through the current presenter. MessageBoxButtons is the
 * table from which the other helpers start. ShowMessageBox lets the presenter answer, checks that
 * answer against the table and records it in the journal before returning it.
 */
#include "platform/ui/MessageBox.h"

#include "platform/ui/DialogJournal.h"
#include "platform/ui/WindowRuntime.h"

namespace platform {
namespace {

constexpr std::int32_t kButtonBits = 0x7;
constexpr std::int32_t kDefaultButtonBits = 0x300;

}  // namespace

std::vector<MessageBoxButton> MessageBoxButtons(std::int32_t style) {
  switch (style & kButtonBits) {
    case kMbOkCancel:
      return {{u"OK", kIdOk}, {u"Cancel", kIdCancel}};
    case kMbAbortRetryIgnore:
      return {{u"Abort", kIdAbort}, {u"Retry", kIdRetry}, {u"Ignore", kIdIgnore}};
    case kMbYesNoCancel:
      return {{u"Yes", kIdYes}, {u"No", kIdNo}, {u"Cancel", kIdCancel}};
    case kMbYesNo:
      return {{u"Yes", kIdYes}, {u"No", kIdNo}};
    case kMbRetryCancel:
      return {{u"Retry", kIdRetry}, {u"Cancel", kIdCancel}};
    default:
      return {{u"OK", kIdOk}};
  }
}

bool HasOnlyOk(std::int32_t style) { return MessageBoxButtons(style).size() == 1; }

// The default-button bits become a list index: 0x100 in a Yes/No style gives 1, so No, while 0x300
// gives 3 and falls back to Yes.
std::int32_t DefaultAnswer(std::int32_t style) {
  const std::vector<MessageBoxButton> buttons = MessageBoxButtons(style);
  const auto index = static_cast<std::size_t>((style & kDefaultButtonBits) >> 8);
  // A default beyond the last button falls back to the first, as the system does.
  return index < buttons.size() ? buttons[index].answer : buttons.front().answer;
}

// Empty for Yes/No and Abort/Retry/Ignore, which show no Cancel; a lone OK counts as its own
// cancel.
std::optional<std::int32_t> CancelAnswer(std::int32_t style) {
  const std::vector<MessageBoxButton> buttons = MessageBoxButtons(style);
  if (buttons.size() == 1) return buttons.front().answer;
  for (const MessageBoxButton& button : buttons) {
    if (button.answer == kIdCancel) return kIdCancel;
  }
  return std::nullopt;
}

std::int32_t WithdrawAnswer(std::int32_t style) {
  if (const auto cancel = CancelAnswer(style)) return *cancel;
  return (style & kButtonBits) == kMbYesNo ? kIdNo : kIdAbort;
}

std::int32_t ShowMessageBox(const std::u16string& text, std::int32_t style,
                            const std::u16string& title) {
  WindowRuntime& runtime = WindowRuntime::Instance();
  const MessageBoxRequest request{text, style, title};
  std::int32_t answer = runtime.Presenter()->ShowMessageBox(request);
  // A presenter cannot make the box answer with a button it does not show.
  bool shown = false;
  for (const MessageBoxButton& button : MessageBoxButtons(style)) shown |= button.answer == answer;
  // Replaced before the journal entry is made, so the journal and the caller see the same answer.
  if (!shown) answer = WithdrawAnswer(style);
  runtime.Journal().Record(MessageBoxEntry{title, text, style, answer});
  return answer;
}

}  // namespace platform
