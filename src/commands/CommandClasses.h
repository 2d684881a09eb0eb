#pragma once

#include <cstdint>

#include "platform/Com.h"

namespace symbol_extract {

// The two creatable command classes. Each call makes a new instance holding one
// reference; it answers IUnknown and its class's default interface.
platform::IUnknown* NewExtract();
platform::IUnknown* NewExtractAllAsParts();

// Instances alive now, for DllCanUnloadNow.
std::int32_t LiveCommandObjects();

}  // namespace symbol_extract
