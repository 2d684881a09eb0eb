#pragma once

#include <string>

#include "engine/host/Host.h"

namespace cli {

// Runs one command of the library against the embedded host, as the host application
// does: creates the class by its ProgID, hands it a fresh command object, and lets it
// go. The command returns only when it has ended.
// The class comes from this program's own command library.
void RunCommandClass(engine::Host& host, const std::u16string& progId,
                     const std::u16string& interfaceResource);

}  // namespace cli
