#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Presenter.h"

namespace platform {

// Asks a person at a terminal. Windows and message boxes are printed as text with
// their buttons and keys, and answered by one key: Enter takes the default button,
// Esc the cancel button, a letter each of the others; end of input closes a window
// from its title bar. On a terminal the key is read in raw mode, which is always
// undone again (also on exceptions and on the usual termination signals); from a
// pipe the first character of a line counts. Keys typed ahead are dropped before each
// dialog. The save dialog reads a line (on a terminal with line editing, history and
// Tab completion of file names): Enter alone keeps the preset name, typing replaces
// it (a name without extension gets the filter's, .sym), and an empty answer without
// a preset or the end of input cancels. On a terminal, an existing file is replaced
// only when the person says so.
class TerminalPresenter : public Presenter {
 public:
  // Uses the given descriptors, which stay the caller's.
  TerminalPresenter(int input, int output);
  // The controlling terminal (/dev/tty), so that redirected output does not swallow
  // the prompts; standard input and output when there is none.
  static std::shared_ptr<TerminalPresenter> ForControllingTerminal();
  ~TerminalPresenter() override;
  TerminalPresenter(const TerminalPresenter&) = delete;
  TerminalPresenter& operator=(const TerminalPresenter&) = delete;

  std::int32_t ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::u16string> ShowSave(const SaveDialogRequest& request) override;
  void RunModal(Form& window) override;

 private:
  TerminalPresenter(int input, int output, int owned);
  void Write(const std::string& text) const;
  void DiscardTypeAhead() const;
  // Columns of the terminal, read anew for every drawing; 0 when it is no terminal.
  std::size_t Width() const;
  // Asks "replace FILE? [y/N]" with one key; only y replaces.
  bool ConfirmReplace(const std::u16string& file);
  int input_;
  int output_;
  int owned_;
};

}  // namespace platform
