#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/dxf/reader/TagReader.h"

namespace dxf::reader {

inline constexpr std::string_view kBinarySentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

// Binary DXF after its sentinel: one-byte group codes (255 escaping a two-byte
// one) up to R12, two-byte codes from R13 on; values little-endian by code range.
std::unique_ptr<TagReader> MakeBinaryTagReader(ByteInput& input, std::string name);

}  // namespace dxf::reader
