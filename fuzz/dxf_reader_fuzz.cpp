// Feeds arbitrary bytes to the DXF reader. A ReadError is the one acceptable
// way to refuse input; any other exception, a crash, a leak, a hang or memory
// out of proportion is a finding.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/dxf/DxfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    dxf::ReadBuffer(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.dxf");
  } catch (const dxf::ReadError&) {
  }
  return 0;
}
