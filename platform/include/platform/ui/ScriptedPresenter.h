#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Presenter.h"

namespace platform {

// One answer given in advance. Save dialogs take a file name or Cancel (Enter takes
// the preset name); windows and multi-button message boxes take a click on a named
// control (a window's control name or any button's caption), Enter, Esc or Close,
// optionally after resizing or moving the window. An answer that does not fit the
// dialog it meets cancels that dialog.
struct ScriptedAnswer {
  enum class Kind { FileName, Cancel, Click, ClickRole, Enter, Escape, Close };

  static ScriptedAnswer SaveAs(std::u16string fileName);
  static ScriptedAnswer CancelDialog();
  static ScriptedAnswer Click(std::u16string control);
  // Clicks the window's active button that the form gave this role.
  static ScriptedAnswer ClickRole(ButtonRole role);
  static ScriptedAnswer Enter();
  static ScriptedAnswer Escape();
  static ScriptedAnswer Close();
  // Applied to a window before the answer itself; other dialogs ignore them.
  ScriptedAnswer& AfterResize(double width, double height);
  ScriptedAnswer& AfterMove(double left, double top);

  Kind kind = Kind::Cancel;
  std::u16string value;
  ButtonRole role = ButtonRole::None;
  std::optional<double> width;
  std::optional<double> height;
  std::optional<double> left;
  std::optional<double> top;
};

// Answers dialogs from a list, in order. Message boxes with only an OK button are
// acknowledged without using an answer. When the list is used up it cancels: the
// save dialog with Cancel, a window with Esc, or by closing it when Esc does not end
// it. It never asks twice for the same answer, so it cannot loop.
class ScriptedPresenter : public Presenter {
 public:
  ScriptedPresenter() = default;
  explicit ScriptedPresenter(std::vector<ScriptedAnswer> answers);

  std::int32_t ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::u16string> ShowSave(const SaveDialogRequest& request) override;
  void RunModal(Form& window) override;

  std::size_t AnswersLeft() const;

 private:
  std::optional<ScriptedAnswer> Next();
  void Apply(const ScriptedAnswer& answer, Form& window);

  mutable std::mutex mutex_;
  std::vector<ScriptedAnswer> answers_;
  std::size_t next_ = 0;
};

}  // namespace platform
