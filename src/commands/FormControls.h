#pragma once

#include <memory>

#include "platform/AutomationError.h"
#include "platform/Com.h"

// Creates one of the platform's controls by its ProgID, as a form's designer does.
template <class Control>
std::shared_ptr<Control> CreateControl() {
  auto control = std::dynamic_pointer_cast<Control>(platform::CreateObject(Control::kProgId));
  if (!control) {
    throw platform::AutomationError(platform::kErrCannotCreateObject, Control::kProgId,
                                    u"ActiveX component can't create object");
  }
  return control;
}
