#pragma once

#include <cstdint>

#include "host/HostApplication.h"
#include "host/HostTypes.h"
#include "platform/ui/Form.h"

namespace symbol_extract {

// Shows the findings text in the results dialog, owned by `owner`, at the size and
// place the user left it (kept under the Limner application's RegistryKey), and
// returns the dialog's Result: 6 for a symbol, 7 for a label, 2 for Cancel or OK, 0
// when the user closed the window. Traps nothing.
std::int32_t ShowResultsDialog(platform::Form& owner, host::ILimnerApplication& limnerApp,
                               host::String& text, host::String& title, host::VBool& errorFlag);

}  // namespace symbol_extract
