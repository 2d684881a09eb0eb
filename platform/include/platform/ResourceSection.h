#pragma once

// The custom resources of a component library live in a section of its own in the
// shared object, so that a host reads them from the file (ReadModuleResource) without
// loading the library and running its code. The library builds the section's bytes at
// compile time with BuildResourceImage and places them with
//   [[gnu::section(LIMNER_RESOURCE_SECTION), gnu::used]]
// (the attribute takes a string literal only, hence the macro).
//
// Layout, every integer 32-bit little-endian:
//   header:  the 8 bytes of kResourceMagic, the record count, the image size in bytes
//   records: type length, name length, data length, then the type and name (UTF-8, no
//            terminator) and the data, zero-padded to a multiple of 4 bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

#define LIMNER_RESOURCE_SECTION ".limner_rsrc"
inline constexpr char kResourceSectionName[] = LIMNER_RESOURCE_SECTION;
inline constexpr std::array<std::uint8_t, 8> kResourceMagic = {'L', 'M', 'N', 'R',
                                                               'S', 'R', 'C', '1'};
inline constexpr std::size_t kResourceHeaderSize = 16;
inline constexpr std::size_t kResourceRecordHeaderSize = 12;

struct ResourceRecord {
  std::string_view type;
  std::string_view name;
  std::span<const std::uint8_t> data;
};

constexpr std::size_t ResourcePadded(std::size_t size) { return (size + 3) / 4 * 4; }

constexpr std::size_t ResourceImageSize(std::span<const ResourceRecord> records) {
  std::size_t size = kResourceHeaderSize;
  for (const ResourceRecord& record : records) {
    size += kResourceRecordHeaderSize +
            ResourcePadded(record.type.size() + record.name.size() + record.data.size());
  }
  return size;
}

template <std::size_t Size>
consteval std::array<std::uint8_t, Size> BuildResourceImage(
    std::span<const ResourceRecord> records) {
  std::array<std::uint8_t, Size> image{};
  std::size_t at = 0;
  auto putWord = [&](std::size_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
      image[at++] = static_cast<std::uint8_t>(value >> shift);
    }
  };
  for (std::uint8_t byte : kResourceMagic) image[at++] = byte;
  putWord(records.size());
  putWord(Size);
  for (const ResourceRecord& record : records) {
    putWord(record.type.size());
    putWord(record.name.size());
    putWord(record.data.size());
    const std::size_t start = at;
    for (char c : record.type) image[at++] = static_cast<std::uint8_t>(c);
    for (char c : record.name) image[at++] = static_cast<std::uint8_t>(c);
    for (std::uint8_t byte : record.data) image[at++] = byte;
    at = start + ResourcePadded(at - start);
  }
  // A Size that does not match the records cannot compile: the writes above run past
  // the array, or this check fails.
  if (at != Size) throw "resource image size does not match its records";
  return image;
}

}  // namespace platform
