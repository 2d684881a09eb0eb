#pragma once

#include <string>

#include "engine/host/Host.h"

namespace cli {

// Runs one command of the library against the embedded host, as the host application
// does: creates the class by its ProgID, hands it a fresh command object, and lets it
// go. The command returns only when it has ended.
// The class comes from this program's own command library.
// Afterwards the libraries no longer in use are let go, as a host does between commands;
// a process that ends with the command keeps them, which costs nothing and spares it
// unloading what the end takes away anyway.
enum class AfterCommand { kFreeUnusedLibraries, kProcessEnds };
void RunCommandClass(engine::Host& host, const std::u16string& progId,
                     const std::u16string& interfaceResource,
                     AfterCommand after = AfterCommand::kFreeUnusedLibraries);

}  // namespace cli
