#pragma once

#include <string>

#include "platform/Picture.h"

namespace platform {

class Form;

enum class ControlKind { Button, TextBox, PictureBox, Label };
enum class ScrollBars { None, Horizontal, Vertical, Both };

// What a button stands for to one who answers a window without seeing it (a script, a
// batch run): the form says it, so such answers never depend on control names.
enum class ButtonRole { None, Symbol, Label, Cancel };

// One control of a form's window. Positions are left and top inside the window's
// client area, sizes are outer sizes, all in twips. Controls are made by their form
// (Form::AddControl) and live as long as it does.
class Control {
 public:
  Control(Form& form, ControlKind kind, std::u16string name);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind Kind() const { return kind_; }
  const std::u16string& Name() const { return name_; }

  double Left() const { return left_; }
  void Left(double value) { left_ = value; }
  double Top() const { return top_; }
  void Top(double value) { top_ = value; }
  double Width() const { return width_; }
  void Width(double value) { width_ = value; }
  double Height() const { return height_; }
  void Height(double value) { height_ = value; }
  void Move(double left, double top, double width, double height);

  // A button's or label's caption and a text box's text are the one text a control
  // shows; both names reach it.
  const std::u16string& Caption() const { return text_; }
  void Caption(std::u16string value) { text_ = std::move(value); }
  const std::u16string& Text() const { return text_; }
  void Text(std::u16string value) { text_ = std::move(value); }

  bool Visible() const { return visible_; }
  void Visible(bool value) { visible_ = value; }
  bool Enabled() const { return enabled_; }
  void Enabled(bool value) { enabled_ = value; }

  // At most one button of a form is the default button (Enter) and one the cancel
  // button (Esc); making one so takes the role from the other.
  bool Default() const { return default_; }
  void Default(bool value);
  bool Cancel() const { return cancel_; }
  void Cancel(bool value);

  ButtonRole Role() const { return role_; }
  void Role(ButtonRole value) { role_ = value; }

  bool MultiLine() const { return multiLine_; }
  void MultiLine(bool value) { multiLine_ = value; }
  platform::ScrollBars ScrollBars() const { return scrollBars_; }
  void ScrollBars(platform::ScrollBars value) { scrollBars_ = value; }
  // A locked text box is read-only for the user; code still sets its text.
  bool Locked() const { return locked_; }
  void Locked(bool value) { locked_ = value; }
  bool Border() const { return border_; }
  void Border(bool value) { border_ = value; }

  const PicturePtr& Picture() const { return picture_; }
  void Picture(PicturePtr value) { picture_ = std::move(value); }

  // Whether the user can reach it: visible and enabled.
  bool IsActive() const { return visible_ && enabled_; }

 private:
  friend class Form;
  Form& form_;
  ControlKind kind_;
  std::u16string name_;
  double left_ = 0;
  double top_ = 0;
  double width_ = 0;
  double height_ = 0;
  std::u16string text_;
  ButtonRole role_ = ButtonRole::None;
  bool visible_ = true;
  bool enabled_ = true;
  bool default_ = false;
  bool cancel_ = false;
  bool multiLine_ = false;
  platform::ScrollBars scrollBars_ = platform::ScrollBars::None;
  bool locked_ = false;
  bool border_ = true;
  PicturePtr picture_;
};

}  // namespace platform
