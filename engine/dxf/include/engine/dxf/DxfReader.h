#pragma once

// Reading DXF drawings (ASCII R12 to R2018 and binary) into the plain description
// of DxfModel.h. Nothing here knows the engine or the command library.
//
// Text comes out as UTF-8: code pages before R2007, \U+ and \M+ escapes and the
// %% codes are resolved (%%c is U+2300 DIAMETER SIGN). Entities the model does
// not hold, and those of paper space, are counted in Drawing::leftOut. What real
// writers get wrong but is unambiguous is read, and anything that changes what
// was read (a missing EOF, an unknown code page, invalid text bytes) is noted in
// Drawing::warnings. A damaged file is one ReadError; the reader follows no
// block references, so blocks that insert themselves are returned as they are.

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
