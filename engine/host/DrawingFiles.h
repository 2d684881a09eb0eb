#pragma once

#include <filesystem>

#include "engine/dxf/DxfModel.h"
#include "host/HostTypes.h"

namespace engine {

// The host's file reads and writes, with the DXF reader's and writer's failures turned
// into host errors that carry their messages.

// Raises 321 for a file that is not a readable drawing.
dxf::Drawing ReadDrawingFile(const std::filesystem::path& file);

// Writes beside the file and then replaces it, so a failure leaves whatever was there.
// Raises 75 with the writer's reason, after `what` ("Symbol file", ...).
void WriteDrawingFile(const dxf::Drawing& drawing, const std::filesystem::path& file,
                      const host::String& what);

}  // namespace engine
