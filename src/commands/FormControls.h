#pragma once

#include <memory>

#include "support/CreateTypedObject.h"

namespace symbol_extract {

// Creates one of the platform's controls by its ProgID, as a form's designer does.
template <class Control>
std::shared_ptr<Control> CreateControl() {
  return CreateTypedObject<Control>(Control::kProgId);
}

}  // namespace symbol_extract
