#pragma once

#include <atomic>
#include <cstdint>

namespace dxf::reader {

// How the ENTITIES section of a large drawing is cut into parts that are read side by
// side (ReadEntitiesInParts). Tests cut small drawings into many small parts.
struct EntityPartSettings {
  // Sections of fewer bytes (counted to the end of the input) are read front to back:
  // starting threads would cost more than it saves.
  std::uint64_t smallestSection = std::uint64_t{8} << 20;
  std::uint64_t smallestPart = std::uint64_t{1} << 20;
  // How many parts at most; 0: one for each processor the process may run on.
  unsigned parts = 0;
  // Sections read in parts to the end, counted so that tests can tell.
  std::atomic<unsigned> sectionsRead{0};
};

// The settings in force; not to be changed while a drawing is read.
EntityPartSettings& PartSettings();

}  // namespace dxf::reader
