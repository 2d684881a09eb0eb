#pragma once

#include <cstdint>
#include <span>

// The library's custom resources, for its host; the library reads none of them:
//   CUSTOM "_IID_EXTRACT", CUSTOM "_IID_EXTRACTALLASPARTS": a 32-bit little-endian
//     length, 16, then the default interface's identifier in its in-memory layout;
//   BITMAP "EXTRACT": the commands' 24 x 23, 16-colour button picture, a complete BMP file.
namespace symbol_extract {

// The resource image as it sits in the resource section of the binary that holds
// this code. Referring to it is what brings the section into a binary that links this
// code from a static library.
std::span<const std::uint8_t> ResourceImage();

}  // namespace symbol_extract
