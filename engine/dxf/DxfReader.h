#pragma once

// Reading DXF drawings (ASCII R12 to R2018 and binary) into the plain description
// of DxfModel.h. Nothing here knows the engine or the command library.

#include <string>
#include <string_view>

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/reader/ReadError.h"

namespace dxf {

// Reads the drawing at `path`. Throws ReadError for a file that cannot be opened
// or is not a readable DXF drawing.
Drawing ReadFile(const std::string& path);

// Reads a drawing held in memory; `nameForMessages` stands for the file in errors.
Drawing ReadBuffer(std::string_view bytes, const std::string& nameForMessages);

}  // namespace dxf
