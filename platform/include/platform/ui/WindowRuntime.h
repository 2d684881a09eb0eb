#pragma once

#include <memory>
#include <mutex>

#include "platform/ui/DialogJournal.h"
#include "platform/ui/Presenter.h"

namespace platform {

inline constexpr double kTwipsPerPixel = 15;

// The one window runtime of the process: the presenter that plays the user, the
// screen the windows are placed on, and the journal of the dialogs shown.
class WindowRuntime {
 public:
  static WindowRuntime& Instance();

  // An empty pointer puts back the default: a scripted presenter without answers,
  // which cancels everything, so that nothing ever waits for a person by accident.
  void SetPresenter(std::shared_ptr<platform::Presenter> presenter);
  std::shared_ptr<platform::Presenter> Presenter() const;

  // The primary screen, twips; 1920 x 1080 pixels unless set.
  double ScreenWidth() const;
  double ScreenHeight() const;
  void SetScreenSize(double width, double height);

  DialogJournal& Journal() { return journal_; }

 private:
  WindowRuntime();
  mutable std::mutex mutex_;
  std::shared_ptr<platform::Presenter> presenter_;
  double screenWidth_;
  double screenHeight_;
  DialogJournal journal_;
};

}  // namespace platform
