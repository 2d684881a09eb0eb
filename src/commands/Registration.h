#pragma once

#include <string>

#include "platform/Com.h"

namespace symbol_extract {

// DllRegisterServer: registers Extract and ExtractAllAsParts, their ProgIDs and the type
// library for the current user, with the library at libraryPath as their in-process
// server. A registration that cannot be completed is removed again: SELFREG_E_CLASS.
platform::HRESULT RegisterLibraryClasses(const std::string& libraryPath);

// DllUnregisterServer: removes exactly the keys that registration writes. Keys that
// are already gone are no failure.
platform::HRESULT UnregisterLibraryClasses();

}  // namespace symbol_extract
