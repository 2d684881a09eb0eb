#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "platform/Picture.h"
#include "platform/ui/Control.h"

namespace platform {

// Why a form is being unloaded (QueryUnload's UnloadMode).
inline constexpr std::int16_t kFormControlMenu = 0;  // the user closed the window
inline constexpr std::int16_t kFormCode = 1;         // Unload from code
inline constexpr std::int16_t kAppWindows = 2;
inline constexpr std::int16_t kAppTaskManager = 3;
inline constexpr std::int16_t kFormMdiForm = 4;
inline constexpr std::int16_t kFormOwner = 5;

// Errors a form raises, with the host's numbers.
inline constexpr std::int32_t kErrInvalidPropertyValue = 380;
inline constexpr std::int32_t kErrFormAlreadyDisplayed = 400;

enum class BorderStyle {
  None,
  FixedSingle,
  Sizable,
  FixedDialog,
  FixedToolWindow,
  SizableToolWindow
};

// The window frame around the client area, in twips (pixels at 15 twips each): a
// sizable border is 4 pixels on every side, a fixed one 3; a title bar is 20 pixels
// high, a tool window's 16. A window without a border has neither.
inline constexpr double kSizableFrameTwips = 60;
inline constexpr double kFixedFrameTwips = 45;
inline constexpr double kTitleBarTwips = 300;
inline constexpr double kToolTitleBarTwips = 240;

double FrameTwips(BorderStyle border);
double TitleBarTwips(BorderStyle border);

struct FormSettings {
  std::u16string caption;
  BorderStyle border = BorderStyle::Sizable;
  std::int32_t width = 0;  // outer size, twips
  std::int32_t height = 0;
  bool showInTaskbar = true;
  bool minButton = true;
  bool maxButton = true;
  // The smallest outer size the form's Resize handler lets the window have, twips;
  // 0 when it keeps none. A presenter that shows real windows stops the user there
  // instead of letting the window snap back.
  std::int32_t minWidth = 0;
  std::int32_t minHeight = 0;
};

// A form: a window of the window runtime with event handlers. Loading shows nothing.
// The form object outlives its loaded state: after an unload its controls and its
// last size and place can still be read.
class Form : public Object {
 public:
  explicit Form(FormSettings settings);
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // The settings it was designed with; the live values are below.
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

  // The window.
  const std::u16string& Caption() const { return caption_; }
  void Caption(std::u16string value) { caption_ = std::move(value); }
  const PicturePtr& Icon() const { return icon_; }
  void Icon(PicturePtr value) { icon_ = std::move(value); }
  BorderStyle Border() const { return settings_.border; }
  bool MinButton() const { return settings_.minButton; }
  bool MaxButton() const { return settings_.maxButton; }

  // Outer place and size, twips. A size change of a shown window raises Resize.
  // A negative size counts as 0; non-finite values raise kErrInvalidPropertyValue.
  double Left() const { return left_; }
  void Left(double value);
  double Top() const { return top_; }
  void Top(double value);
  double Width() const { return width_; }
  void Width(double value);
  double Height() const { return height_; }
  void Height(double value);
  void Move(double left, double top, double width, double height);
  // Inner size of the client area: the outer size less the frame and the title bar.
  double ScaleWidth() const;
  double ScaleHeight() const;

  // Controls, in the order they were added.
  Control& AddControl(ControlKind kind, std::u16string name);
  Control* FindControl(std::u16string_view name);
  const Control* FindControl(std::u16string_view name) const;
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
  const Control* DefaultButton() const;
  const Control* CancelButton() const;

  // Shows the window modally and returns when it is hidden (by a handler) or closed.
  // The window runtime's presenter plays the user meanwhile; Resize is raised as the
  // window appears. Raises kErrFormAlreadyDisplayed for a window already shown.
  void ShowModal(const Form* owner = nullptr);
  const Form* Owner() const { return owner_; }

  // What a user does to a shown window; presenters call these. A click reaches only
  // a visible, enabled control; Enter clicks the default button, Esc the cancel
  // button. Each returns whether a control was clicked.
  bool ClickControl(std::u16string_view name);
  bool PressEnter();
  bool PressEscape();
  // The name of the control whose click ended the last modal display, "close" when
  // the user closed it, empty when neither.
  const std::u16string& LastAnswer() const { return lastAnswer_; }

  // The value this form gives as its answer to a modal display, for the journal.
  virtual std::int32_t ModalResult() const { return 0; }

 protected:
  virtual void OnLoad() {}
  virtual void QueryUnload(std::int16_t& cancel, std::int16_t unloadMode) {
    (void)cancel;
    (void)unloadMode;
  }
  virtual void OnResize() {}
  virtual void OnClick(const std::u16string& controlName) { (void)controlName; }

 private:
  friend class Control;
  bool UnloadWith(std::int16_t mode);
  void SizeChanged();
  void RaiseResize();
  void TakeButtonRole(bool Control::*role, const Control& keeper);

  FormSettings settings_;
  bool loaded_ = false;
  bool visible_ = false;
  std::u16string caption_;
  PicturePtr icon_;
  double left_ = 0;
  double top_ = 0;
  double width_ = 0;
  double height_ = 0;
  std::vector<std::unique_ptr<Control>> controls_;
  const Form* owner_ = nullptr;
  std::u16string lastAnswer_;
  bool inResize_ = false;
  bool resizePending_ = false;
};

}  // namespace platform
