/*
 * Finds one resource by type and name in a library file, working on the bytes of its resource
 * section without loading the library. After a header with a record count and an image size come
 * the records, each made of three lengths followed by type, name, data and padding. The walk
 * checks the lengths against the image size before it uses them, so a damaged section ends the
 * search with no result.
 */
#include <cstdint>
#include <cstring>

#include "ElfSection.h"
#include "platform/Com.h"
#include "platform/ResourceSection.h"
#include "platform/Strings.h"

namespace platform {
namespace {

// Builds the value from single bytes, lowest first, so neither alignment nor the host's byte order
// matters. The caller must make sure that four bytes exist at this position.
std::uint32_t Word(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
}

// Resource types and names match without regard to letter case, as the host's
// resource lookup does.
bool SameName(std::string_view stored, std::u16string_view wanted) {
  return EqualsIgnoreCase(FromUtf8(stored), wanted);
}

std::optional<std::string> FindResource(const std::string& section, std::u16string_view type,
                                        std::u16string_view name) {
  if (section.size() < kResourceHeaderSize ||
      std::memcmp(section.data(), kResourceMagic.data(), kResourceMagic.size()) != 0) {
    return std::nullopt;
  }
  const std::uint32_t count = Word(section, 8);
  const std::uint64_t imageSize = Word(section, 12);
  // The section may hold padding after the image, never less than the image.
  if (imageSize < kResourceHeaderSize || imageSize > section.size()) return std::nullopt;

  std::uint64_t at = kResourceHeaderSize;
  for (std::uint32_t i = 0; i < count; ++i) {
    // The subtraction cannot wrap: the position starts at the header size, checked above, and
    // moves on only to a place within the image. A count that is too large therefore stops here.
    if (imageSize - at < kResourceRecordHeaderSize) return std::nullopt;
    const std::size_t here = static_cast<std::size_t>(at);
    const std::uint64_t typeLength = Word(section, here);
    const std::uint64_t nameLength = Word(section, here + 4);
    const std::uint64_t dataLength = Word(section, here + 8);
    // Three 32-bit lengths cannot overflow 64 bits.
    const std::uint64_t body = typeLength + nameLength + dataLength;
    const std::uint64_t start = at + kResourceRecordHeaderSize;
    if (body > imageSize - start) return std::nullopt;
    const std::string_view bytes(section.data() + start, static_cast<std::size_t>(body));
    if (SameName(bytes.substr(0, typeLength), type) &&
        SameName(bytes.substr(typeLength, nameLength), name)) {
      // With lengths 4, 2 and 10 the data is bytes 6 to 15 of the body. It is copied because the
      // view points into the caller's section; the first match wins.
      return std::string(bytes.substr(typeLength + nameLength));
    }
    // Padding moves the next record along but is not part of the returned data.
    const std::uint64_t next = start + ResourcePadded(static_cast<std::size_t>(body));
    if (next > imageSize) return std::nullopt;
    at = next;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadModuleResource(const std::string& libraryPath,
                                              std::u16string_view type, std::u16string_view name) {
  const auto section = com_detail::ReadElfSection(libraryPath, kResourceSectionName);
  if (!section) return std::nullopt;
  return FindResource(*section, type, name);
}

}  // namespace platform
