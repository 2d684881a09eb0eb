#pragma once

#include <optional>
#include <string>

namespace platform::desktop {

// The toolkit's platform plugin to start on, chosen before the toolkit starts: it
// ends the process when its display does not answer, so we ask the display first.
// Nothing, with the reason, when no display can be reached.
struct DisplayChoice {
  std::optional<std::string> platformName;
  std::string whyNot;
};

DisplayChoice ChooseDisplay();

}  // namespace platform::desktop
