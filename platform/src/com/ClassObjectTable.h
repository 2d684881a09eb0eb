#pragma once

#include "platform/Com.h"

namespace platform::com_detail {

// The class object that the program registered itself for the class, with a reference
// for the caller; empty when there is none.
ComPtr<IUnknown> FindRegisteredClassObject(const Guid& clsid);

}  // namespace platform::com_detail
