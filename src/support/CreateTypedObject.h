#pragma once

#include <memory>
#include <string_view>

#include "platform/AutomationError.h"
#include "platform/Com.h"

namespace symbol_extract {

// Creates an automation object by its ProgID and takes the interface the caller needs,
// as late-bound code does; raises 429 when nothing gives an object of that kind.
template <class Interface>
std::shared_ptr<Interface> CreateTypedObject(std::u16string_view progId) {
  auto object = std::dynamic_pointer_cast<Interface>(platform::CreateObject(progId));
  if (!object) {
    throw platform::AutomationError(platform::kErrCannotCreateObject, std::u16string(progId),
                                    u"ActiveX component can't create object");
  }
  return object;
}

}  // namespace symbol_extract
