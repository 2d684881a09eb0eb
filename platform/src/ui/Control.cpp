/*
 * Holds a control's place and its default and cancel roles. Before a control takes a role, the
 * form clears that role from its other controls; giving one up affects no other control.
 */
#include "platform/ui/Control.h"

#include "platform/ui/Form.h"

namespace platform {

Control::Control(Form& form, ControlKind kind, std::u16string name)
    : form_(form), kind_(kind), name_(std::move(name)) {}

void Control::Move(double left, double top, double width, double height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void Control::Default(bool value) {
  if (value) form_.TakeButtonRole(&Control::default_, *this);
  default_ = value;
}

void Control::Cancel(bool value) {
  if (value) form_.TakeButtonRole(&Control::cancel_, *this);
  cancel_ = value;
}

}  // namespace platform
