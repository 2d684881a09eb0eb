/*
 * Answers dialogs from a list prepared in advance instead of asking a person. The ScriptedAnswer
 * factories build the entries, and Next hands them out in order under a lock, so the script has to
 * follow the order in which dialogs use up answers. Message boxes and save dialogs take at most
 * one entry each, while RunModal keeps applying entries to a window until it is hidden. When the
 * list runs out or an entry does not fit, the dialog is withdrawn or cancelled.
 */
#include "platform/ui/ScriptedPresenter.h"

#include <utility>

#include "platform/Strings.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageBox.h"

namespace platform {
namespace {

// Esc first, as a user backing out would; closing when Esc leaves the window up.
void Withdraw(Form& window) {
  if (window.IsVisible()) window.PressEscape();
  // Visibility is asked again because Esc may already have hidden the window.
  if (window.IsVisible()) window.CloseByUser();
}

// A click answer names a control, or the caption of a button for scripts that
// speak in what the user sees.
bool ClickByNameOrCaption(Form& window, const std::u16string& value) {
  // A name wins over a caption, so captions are tried just when no click by name succeeded.
  if (window.ClickControl(value)) return true;
  for (const auto& control : window.Controls()) {
    if (control->Kind() == ControlKind::Button && control->IsActive() &&
        EqualsIgnoreCase(control->Caption(), value)) {
      return window.ClickControl(control->Name());
    }
  }
  return false;
}

// Takes the first active button with the role, in the order of Controls; on false, Apply withdraws
// the window.
bool ClickByRole(Form& window, ButtonRole role) {
  for (const auto& control : window.Controls()) {
    if (control->Kind() == ControlKind::Button && control->IsActive() && control->Role() == role) {
      return window.ClickControl(control->Name());
    }
  }
  return false;
}

}  // namespace

ScriptedAnswer ScriptedAnswer::SaveAs(std::u16string fileName) {
  ScriptedAnswer answer;
  answer.kind = Kind::FileName;
  answer.value = std::move(fileName);
  return answer;
}

ScriptedAnswer ScriptedAnswer::CancelDialog() { return ScriptedAnswer{}; }

ScriptedAnswer ScriptedAnswer::Click(std::u16string control) {
  ScriptedAnswer answer;
  answer.kind = Kind::Click;
  answer.value = std::move(control);
  return answer;
}

ScriptedAnswer ScriptedAnswer::ClickRole(ButtonRole role) {
  ScriptedAnswer answer;
  answer.kind = Kind::ClickRole;
  answer.role = role;
  return answer;
}

ScriptedAnswer ScriptedAnswer::Enter() {
  ScriptedAnswer answer;
  answer.kind = Kind::Enter;
  return answer;
}

ScriptedAnswer ScriptedAnswer::Escape() {
  ScriptedAnswer answer;
  answer.kind = Kind::Escape;
  return answer;
}

ScriptedAnswer ScriptedAnswer::Close() {
  ScriptedAnswer answer;
  answer.kind = Kind::Close;
  return answer;
}

// The size is stored here and takes effect in Apply, before the answer's own action.
ScriptedAnswer& ScriptedAnswer::AfterResize(double newWidth, double newHeight) {
  width = newWidth;
  height = newHeight;
  return *this;
}

ScriptedAnswer& ScriptedAnswer::AfterMove(double newLeft, double newTop) {
  left = newLeft;
  top = newTop;
  return *this;
}

ScriptedPresenter::ScriptedPresenter(std::vector<ScriptedAnswer> answers)
    : answers_(std::move(answers)) {}

std::size_t ScriptedPresenter::AnswersLeft() const {
  const std::lock_guard lock(mutex_);
  return answers_.size() - next_;
}

// Copies the entry out and moves past it, so an answer is used once; empty when next_ has reached
// the end.
std::optional<ScriptedAnswer> ScriptedPresenter::Next() {
  const std::lock_guard lock(mutex_);
  if (next_ == answers_.size()) return std::nullopt;
  return answers_[next_++];
}

std::int32_t ScriptedPresenter::ShowMessageBox(const MessageBoxRequest& request) {
  // A box with a single button needs no decision and uses up no entry, so a script must not hold
  // one for it.
  if (HasOnlyOk(request.style)) return kIdOk;
  const std::optional<ScriptedAnswer> answer = Next();
  if (!answer) return WithdrawAnswer(request.style);
  switch (answer->kind) {
    case ScriptedAnswer::Kind::Click:
      for (const MessageBoxButton& button : MessageBoxButtons(request.style)) {
        if (EqualsIgnoreCase(button.caption, answer->value)) return button.answer;
      }
      break;
    case ScriptedAnswer::Kind::Enter:
      return DefaultAnswer(request.style);
    default:
      break;
  }
  // Reached by a caption that no button bears and by kinds that mean nothing to a message box.
  return WithdrawAnswer(request.style);
}

std::optional<std::u16string> ScriptedPresenter::ShowSave(const SaveDialogRequest& request) {
  const std::optional<ScriptedAnswer> answer = Next();
  if (!answer) return std::nullopt;
  if (answer->kind == ScriptedAnswer::Kind::FileName) return answer->value;
  // Enter accepts the suggested name; with none suggested it falls through to cancelling.
  if (answer->kind == ScriptedAnswer::Kind::Enter && !request.fileName.empty()) {
    return request.fileName;
  }
  return std::nullopt;
}

void ScriptedPresenter::RunModal(Form& window) {
  // Every turn uses up one answer, so the walk ends with the list at the latest.
  while (window.IsVisible()) {
    const std::optional<ScriptedAnswer> answer = Next();
    if (!answer) {
      Withdraw(window);
      return;
    }
    Apply(*answer, window);
  }
}

void ScriptedPresenter::Apply(const ScriptedAnswer& answer, Form& window) {
  // One set value is enough to trigger the move, and unset ones keep the window's present value:
  // AfterResize(300, 200) leaves left and top alone.
  if (answer.width || answer.height || answer.left || answer.top) {
    window.Move(answer.left.value_or(window.Left()), answer.top.value_or(window.Top()),
                answer.width.value_or(window.Width()), answer.height.value_or(window.Height()));
    // If the window is hidden after the move, the entry is spent and its action is skipped.
    if (!window.IsVisible()) return;
  }
  switch (answer.kind) {
    case ScriptedAnswer::Kind::Click:
      if (!ClickByNameOrCaption(window, answer.value)) Withdraw(window);
      return;
    case ScriptedAnswer::Kind::ClickRole:
      if (!ClickByRole(window, answer.role)) Withdraw(window);
      return;
    case ScriptedAnswer::Kind::Enter:
      window.PressEnter();
      return;
    case ScriptedAnswer::Kind::Escape:
      window.PressEscape();
      return;
    case ScriptedAnswer::Kind::Close:
      window.CloseByUser();
      return;
    case ScriptedAnswer::Kind::FileName:
    case ScriptedAnswer::Kind::Cancel:
      Withdraw(window);
      return;
  }
}

}  // namespace platform
