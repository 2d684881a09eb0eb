#include "ElfSection.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::com_detail {
namespace {

// Where the fields this reader needs sit in the headers of one ELF class.
struct Layout {
  std::size_t fileHeaderSize;
  std::size_t shoff, shoffWidth;
  std::size_t shentsize, shnum, shstrndx;
  std::size_t sectionHeaderSize;
  std::size_t name, type, link;
  std::size_t offset, offsetWidth;
  std::size_t size, sizeWidth;
};

#define LIMNER_FIELD(Struct, member) offsetof(Struct, member)
#define LIMNER_FIELD_AND_WIDTH(Struct, member) offsetof(Struct, member), sizeof(Struct::member)

constexpr Layout kElf32{sizeof(Elf32_Ehdr),
                        LIMNER_FIELD_AND_WIDTH(Elf32_Ehdr, e_shoff),
                        LIMNER_FIELD(Elf32_Ehdr, e_shentsize),
                        LIMNER_FIELD(Elf32_Ehdr, e_shnum),
                        LIMNER_FIELD(Elf32_Ehdr, e_shstrndx),
                        sizeof(Elf32_Shdr),
                        LIMNER_FIELD(Elf32_Shdr, sh_name),
                        LIMNER_FIELD(Elf32_Shdr, sh_type),
                        LIMNER_FIELD(Elf32_Shdr, sh_link),
                        LIMNER_FIELD_AND_WIDTH(Elf32_Shdr, sh_offset),
                        LIMNER_FIELD_AND_WIDTH(Elf32_Shdr, sh_size)};
constexpr Layout kElf64{sizeof(Elf64_Ehdr),
                        LIMNER_FIELD_AND_WIDTH(Elf64_Ehdr, e_shoff),
                        LIMNER_FIELD(Elf64_Ehdr, e_shentsize),
                        LIMNER_FIELD(Elf64_Ehdr, e_shnum),
                        LIMNER_FIELD(Elf64_Ehdr, e_shstrndx),
                        sizeof(Elf64_Shdr),
                        LIMNER_FIELD(Elf64_Shdr, sh_name),
                        LIMNER_FIELD(Elf64_Shdr, sh_type),
                        LIMNER_FIELD(Elf64_Shdr, sh_link),
                        LIMNER_FIELD_AND_WIDTH(Elf64_Shdr, sh_offset),
                        LIMNER_FIELD_AND_WIDTH(Elf64_Shdr, sh_size)};

#undef LIMNER_FIELD_AND_WIDTH
#undef LIMNER_FIELD

class File {
 public:
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer. Only a regular file is
  // read: a FIFO or a device could block or never end.
  explicit File(const std::string& path)
      : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    struct stat status {};
    if (fd_ >= 0 && fstat(fd_, &status) == 0 && S_ISREG(status.st_mode)) {
      size_ = static_cast<std::uint64_t>(status.st_size);
      usable_ = true;
    }
  }
  ~File() {
    if (fd_ >= 0) close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool Usable() const { return usable_; }

  // Exactly `count` bytes from `offset`, or nothing when the range leaves the file.
  std::optional<std::string> Read(std::uint64_t offset, std::uint64_t count) const {
    if (offset > size_ || count > size_ - offset) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(count), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n =
          pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
      if (n <= 0) return std::nullopt;
      done += static_cast<std::size_t>(n);
    }
    return bytes;
  }

 private:
  int fd_;
  std::uint64_t size_ = 0;
  bool usable_ = false;
};

class Decoder {
 public:
  explicit Decoder(bool littleEndian) : littleEndian_(littleEndian) {}

  // The caller guarantees that [at, at + width) lies inside bytes.
  std::uint64_t Get(const std::string& bytes, std::size_t at, std::size_t width) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const auto byte = static_cast<std::uint8_t>(bytes[at + (littleEndian_ ? width - 1 - i : i)]);
      value = value << 8 | byte;
    }
    return value;
  }

 private:
  bool littleEndian_;
};

struct SectionHeader {
  std::uint64_t name, type, link, offset, size;
};

}  // namespace

std::optional<std::string> ReadElfSection(const std::string& path, std::string_view sectionName) {
  const File file(path);
  if (!file.Usable()) return std::nullopt;
  const auto ident = file.Read(0, EI_NIDENT);
  if (!ident || std::memcmp(ident->data(), ELFMAG, SELFMAG) != 0) return std::nullopt;
  const unsigned char elfClass = static_cast<unsigned char>((*ident)[EI_CLASS]);
  const unsigned char elfData = static_cast<unsigned char>((*ident)[EI_DATA]);
  if ((elfClass != ELFCLASS32 && elfClass != ELFCLASS64) ||
      (elfData != ELFDATA2LSB && elfData != ELFDATA2MSB)) {
    return std::nullopt;
  }
  const Layout& layout = elfClass == ELFCLASS64 ? kElf64 : kElf32;
  const Decoder decode(elfData == ELFDATA2LSB);

  const auto fileHeader = file.Read(0, layout.fileHeaderSize);
  if (!fileHeader) return std::nullopt;
  const std::uint64_t tableOffset = decode.Get(*fileHeader, layout.shoff, layout.shoffWidth);
  const std::uint64_t entrySize = decode.Get(*fileHeader, layout.shentsize, 2);
  std::uint64_t count = decode.Get(*fileHeader, layout.shnum, 2);
  std::uint64_t namesIndex = decode.Get(*fileHeader, layout.shstrndx, 2);
  if (tableOffset == 0 || entrySize < layout.sectionHeaderSize) return std::nullopt;

  // The whole table in one read when it is all in the file, as it is in any sound one;
  // else header by header, so that those before a cut are still found.
  std::optional<std::string> table;
  std::uint64_t tableCount = 0;
  auto readHeader = [&](std::uint64_t index) -> std::optional<SectionHeader> {
    // index < 2^32 and entrySize < 2^16: the product cannot overflow.
    if (index > UINT32_MAX || tableOffset > UINT64_MAX - index * entrySize) return std::nullopt;
    std::optional<std::string> bytes;
    if (index < tableCount) {
      bytes = table->substr(static_cast<std::size_t>(index * entrySize), layout.sectionHeaderSize);
    } else {
      bytes = file.Read(tableOffset + index * entrySize, layout.sectionHeaderSize);
    }
    if (!bytes) return std::nullopt;
    return SectionHeader{decode.Get(*bytes, layout.name, 4), decode.Get(*bytes, layout.type, 4),
                         decode.Get(*bytes, layout.link, 4),
                         decode.Get(*bytes, layout.offset, layout.offsetWidth),
                         decode.Get(*bytes, layout.size, layout.sizeWidth)};
  };

  // Files with very many sections keep the true count and name-table index in the
  // first section header.
  if (count == 0 || namesIndex == SHN_XINDEX) {
    const auto first = readHeader(0);
    if (!first) return std::nullopt;
    if (count == 0) count = first->size;
    if (namesIndex == SHN_XINDEX) namesIndex = first->link;
  }
  if (namesIndex >= count) return std::nullopt;
  // count < 2^32 (it is 16 bits, or a 64-bit size the file must hold) and entrySize < 2^16.
  if (count <= UINT32_MAX && tableOffset <= UINT64_MAX - count * entrySize) {
    table = file.Read(tableOffset, count * entrySize);
    if (table) tableCount = count;
  }

  auto contents = [&](const SectionHeader& header) -> std::optional<std::string> {
    if (header.type == SHT_NOBITS) return std::nullopt;
    return file.Read(header.offset, header.size);
  };
  const auto namesHeader = readHeader(namesIndex);
  if (!namesHeader) return std::nullopt;
  const auto names = contents(*namesHeader);
  if (!names) return std::nullopt;

  for (std::uint64_t index = 1; index < count; ++index) {
    const auto header = readHeader(index);
    // A table that runs past the end of the file is a broken file: stop here.
    if (!header) return std::nullopt;
    if (header->name >= names->size()) continue;
    const char* name = names->data() + header->name;
    const std::size_t room = names->size() - static_cast<std::size_t>(header->name);
    const std::size_t length = strnlen(name, room);
    if (length == room) continue;  // no terminator inside the table
    if (std::string_view(name, length) == sectionName) return contents(*header);
  }
  return std::nullopt;
}

}  // namespace platform::com_detail
