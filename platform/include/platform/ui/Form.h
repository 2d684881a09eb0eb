#pragma once

#include <cstdint>
#include <string>

#include "platform/Object.h"

namespace platform {

// Why a form is being unloaded (QueryUnload's UnloadMode).
inline constexpr std::int16_t kFormControlMenu = 0;  // the user closed the window
inline constexpr std::int16_t kFormCode = 1;         // Unload from code
inline constexpr std::int16_t kAppWindows = 2;
inline constexpr std::int16_t kAppTaskManager = 3;
inline constexpr std::int16_t kFormMdiForm = 4;
inline constexpr std::int16_t kFormOwner = 5;

enum class BorderStyle { None, FixedSingle, Sizable, FixedDialog, FixedToolWindow, SizableToolWindow };

struct FormSettings {
  std::u16string caption;
  BorderStyle border = BorderStyle::Sizable;
  std::int32_t width = 0;   // outer size, twips
  std::int32_t height = 0;
  bool showInTaskbar = true;
};

// A form: a window of the window runtime with event handlers. Loading shows nothing.
class Form : public Object {
 public:
  explicit Form(FormSettings settings);
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const FormSettings& Settings() const { return settings_; }
  bool IsLoaded() const { return loaded_; }
  bool IsVisible() const { return visible_; }

  void Load();
  void Hide();
  // Unload from code: QueryUnload with kFormCode, then the form is unloaded unless
  // the handler cancels. Returns whether it was unloaded.
  bool Unload();
  // The window runtime's close from the window's control menu or close button.
  bool CloseByUser();

 protected:
  virtual void OnLoad() {}
  virtual void QueryUnload(std::int16_t& cancel, std::int16_t unloadMode) {
    (void)cancel;
    (void)unloadMode;
  }

 private:
  bool UnloadWith(std::int16_t mode);
  FormSettings settings_;
  bool loaded_ = false;
  bool visible_ = false;
};

}  // namespace platform
