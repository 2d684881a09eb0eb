#pragma once

#include <string>

#include "host/CommandClass.h"
#include "platform/Com.h"

namespace cli {

// Creates a command class by its ProgID through the component runtime, exactly as a
// host does: the class identifier from the registry, the default interface's
// identifier from the library's own resource, the instance from its class factory.
// Registers the library for the user first when the class is not registered (or
// its registered library is gone). Throws std::runtime_error with a readable reason.
platform::ComPtr<host::ICommandClass> CreateCommandClass(const std::u16string& progId,
                                                         const std::u16string& interfaceResource,
                                                         const std::string& libraryPath);

}  // namespace cli
