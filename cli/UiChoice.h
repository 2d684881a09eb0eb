#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Presenter.h"

namespace cli {

// Who answers the dialogs of a run: real windows, the terminal, or the flags.
enum class Ui { Desktop, Terminal, Batch };

std::optional<Ui> ParseUi(const std::string& name);

struct UiChoice {
  Ui ui = Ui::Batch;
  // The desktop or terminal presenter; empty for batch, which the caller builds from
  // its flags, and when the choice failed.
  std::shared_ptr<platform::Presenter> presenter;
  std::string error;  // why the asked-for way cannot be had; then nothing is chosen
  std::string note;   // why a display that is named was not used
};

// `asked` is --ui, else $LIMNER_UI, else empty for the default: the desktop when a
// display is named and the desktop presenter starts on it, else the terminal when
// standard input is one, else batch. The desktop is loaded only when it is chosen or
// tried, so batch runs never load the window toolkit.
UiChoice ChooseUi(const std::string& asked);

}  // namespace cli
