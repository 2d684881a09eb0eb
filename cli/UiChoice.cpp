/*
 * Settles who answers a run's dialogs and obtains the presenter for it. An explicit wish, from the
 * argument or else the environment, is final: it is met or `error` is filled, with no fallback.
 * Without a wish, a desktop that fails to load leaves only a `note` and the search goes on.
 */
#include "cli/UiChoice.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/ui/DesktopPresenter.h"
#include "platform/ui/TerminalPresenter.h"

namespace cli {

std::optional<Ui> ParseUi(const std::string& name) {
  if (name == "desktop") return Ui::Desktop;
  if (name == "terminal") return Ui::Terminal;
  if (name == "batch") return Ui::Batch;
  return std::nullopt;
}

UiChoice ChooseUi(const std::string& asked) {
  std::string wanted = asked;
  // Remembered so that an error names the setting the user has to correct.
  std::string source = "--ui";
  if (wanted.empty()) {
    const char* variable = std::getenv("LIMNER_UI");
    if (variable != nullptr && variable[0] != '\0') {
      wanted = variable;
      source = "LIMNER_UI";
    }
  }
  UiChoice choice;
  if (!wanted.empty()) {
    const std::optional<Ui> ui = ParseUi(wanted);
    if (!ui) {
      choice.error = source + " must be desktop, terminal or batch, not \"" + wanted + "\"";
      return choice;
    }
    // Set before the desktop is loaded, so after a failed load `ui` already says Desktop: check
    // `error` first.
    choice.ui = *ui;
    if (*ui == Ui::Desktop) {
      platform::DesktopLoad desktop = platform::LoadDesktopPresenter();
      if (!desktop.presenter) {
        choice.error = source + " desktop: " + desktop.whyNot;
        return choice;
      }
      choice.presenter = std::move(desktop.presenter);
    } else if (*ui == Ui::Terminal) {
      choice.presenter = platform::TerminalPresenter::ForControllingTerminal();
    }
    return choice;
  }
  if (platform::DisplayNamed()) {
    platform::DesktopLoad desktop = platform::LoadDesktopPresenter();
    if (desktop.presenter) {
      choice.ui = Ui::Desktop;
      choice.presenter = std::move(desktop.presenter);
      return choice;
    }
    choice.note = "no desktop windows: " + desktop.whyNot;
  }
  if (::isatty(STDIN_FILENO)) {
    choice.ui = Ui::Terminal;
    choice.presenter = platform::TerminalPresenter::ForControllingTerminal();
    return choice;
  }
  choice.ui = Ui::Batch;
  return choice;
}

}  // namespace cli
