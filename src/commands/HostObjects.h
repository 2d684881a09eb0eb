#pragma once

#include "host/HostApplication.h"
#include "platform/controls/CommandControl.h"

namespace symbol_extract {

// The host application object behind a command control. Raises 424 when the host
// handed over something else.
host::HostApplicationPtr HostApplicationOf(platform::CommandControl& control);

// How the user, not the command, ends a command form: input goes back to the user,
// then the command ends. Raises 424 as HostApplicationOf does, before ending anything.
void GiveInputBackAndEnd(platform::CommandControl& control);

}  // namespace symbol_extract
