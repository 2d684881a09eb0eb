#pragma once

#include <memory>
#include <string>

#include "engine/dxf/reader/TagReader.h"

namespace dxf::reader {

// Text DXF: a group code line, then a value line. LF or CR LF, any line length,
// a leading UTF-8 byte-order mark and blanks around group codes are taken.
std::unique_ptr<TagReader> MakeAsciiTagReader(ByteInput& input, std::string name);

}  // namespace dxf::reader
