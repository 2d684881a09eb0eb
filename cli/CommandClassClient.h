#pragma once

#include <string>

#include "host/CommandClass.h"
#include "platform/Com.h"

namespace cli {

// Creates a command class by its ProgID through the component runtime, exactly as a
// host does: the class identifier from the registry, the default interface's
// identifier from the library's own resource, the instance from its class factory.
// Registers `libraryPath` for the user first unless the class is registered with
// that very library, and says so when the registry named another one. Throws
// std::runtime_error with a readable reason.
platform::ComPtr<host::ICommandClass> CreateCommandClass(const std::u16string& progId,
                                                         const std::u16string& interfaceResource,
                                                         const std::string& libraryPath);

// The same for this program's own command library (DefaultLibraryPath).
platform::ComPtr<host::ICommandClass> CreateOwnCommandClass(
    const std::u16string& progId, const std::u16string& interfaceResource);

// "cannot register the command library L in the registry R: why".
std::string RegistrationFailure(const std::string& library, platform::HRESULT hr);

}  // namespace cli
