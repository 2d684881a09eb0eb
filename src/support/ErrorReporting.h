#pragma once

#include <cstdint>

#include "host/ErrorReporter.h"
#include "host/HostTypes.h"

namespace symbol_extract {

// The library's one error reporter, created through the component runtime on first
// use and kept for the life of the library.
host::IErrorReporter& TheErrorReporter();

// Reports a trapped host error the way every trapping procedure does: source,
// description, "", 0, number, procedure, 48, 0, False.
void ReportHostError(const host::HostError& error, const host::String& procedure);
// Same, with the error number given by the caller (the registry procedures pass 0).
void ReportHostError(const host::HostError& error, const host::String& procedure,
                     std::int32_t number);

void TraceLine(const host::String& text);

}  // namespace symbol_extract
