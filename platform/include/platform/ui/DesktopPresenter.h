#pragma once

#include <memory>
#include <string>

#include "platform/ui/Presenter.h"

namespace platform {

// The name of the library that holds the desktop presenter, installed beside the
// platform library. Only it links the window toolkit, so a process that never shows a
// window never loads one.
inline constexpr char kDesktopLibraryName[] = "liblimner_desktop.so";

// Whether the environment names a display to show windows on (WAYLAND_DISPLAY or
// DISPLAY, not empty). Says nothing about whether one answers.
bool DisplayNamed();

struct DesktopLoad {
  std::shared_ptr<Presenter> presenter;  // empty when it could not be had
  std::string whyNot;                    // for the user, when it is empty
};

// Loads the desktop presenter and connects it to the display. Never aborts the
// process: a missing library, a missing toolkit or a display that does not answer
// comes back as a reason. The library stays loaded for the rest of the process.
DesktopLoad LoadDesktopPresenter();

}  // namespace platform
