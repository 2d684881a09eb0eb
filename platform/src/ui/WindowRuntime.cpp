/*
 * Holds the presenter and the screen size, shared through one instance that Instance creates on
 * first use. A single mutex guards both. Until something else is set, a scripted presenter and a
 * screen of 1920 by 1080 pixels, stored in twips, apply.
 */
#include "platform/ui/WindowRuntime.h"

#include "platform/ui/ScriptedPresenter.h"

namespace platform {

WindowRuntime& WindowRuntime::Instance() {
  // Never destroyed: forms of other libraries' static objects may still show or
  // journal something while the process exits.
  static WindowRuntime* const runtime = new WindowRuntime;
  return *runtime;
}

WindowRuntime::WindowRuntime()
    : presenter_(std::make_shared<ScriptedPresenter>()),
      screenWidth_(1920 * kTwipsPerPixel),
      screenHeight_(1080 * kTwipsPerPixel) {}

void WindowRuntime::SetPresenter(std::shared_ptr<platform::Presenter> presenter) {
  // A null argument brings back a fresh scripted presenter, so presenter_ is not set to null here.
  if (!presenter) presenter = std::make_shared<ScriptedPresenter>();
  const std::lock_guard lock(mutex_);
  presenter_ = std::move(presenter);
}

std::shared_ptr<Presenter> WindowRuntime::Presenter() const {
  const std::lock_guard lock(mutex_);
  // The returned copy shares ownership, so a presenter in use outlives its replacement.
  return presenter_;
}

double WindowRuntime::ScreenWidth() const {
  const std::lock_guard lock(mutex_);
  return screenWidth_;
}

double WindowRuntime::ScreenHeight() const {
  const std::lock_guard lock(mutex_);
  return screenHeight_;
}

void WindowRuntime::SetScreenSize(double width, double height) {
  const std::lock_guard lock(mutex_);
  screenWidth_ = width;
  screenHeight_ = height;
}

}  // namespace platform
