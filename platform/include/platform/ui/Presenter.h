#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class Form;

struct MessageBoxRequest {
  std::u16string text;
  std::int32_t style = 0;
  std::u16string title;
};

struct SaveDialogRequest {
  std::u16string title;
  std::u16string fileName;  // preset
  std::u16string filter;    // "Description|pattern" pairs
};

// Plays the user for every dialog the process shows. The window runtime holds one;
// a terminal presenter asks a person, a scripted one answers from a list.
class Presenter {
 public:
  virtual ~Presenter() = default;

  // Returns the answer, one of the kId* values of the style's buttons.
  virtual std::int32_t ShowMessageBox(const MessageBoxRequest& request) = 0;
  // The chosen file name, or nothing when the user cancelled.
  virtual std::optional<std::u16string> ShowSave(const SaveDialogRequest& request) = 0;
  // Acts on a shown window (clicks, keys, resizes, close) until it is no longer
  // shown, or until the presenter has nothing left to try; the window runtime then
  // hides the window itself, so a modal display never outlives its presenter.
  virtual void RunModal(Form& window) = 0;
};

}  // namespace platform
