/*
 * Checks that platform::ReadModuleResource finds named resources in the built library and gives
 * nothing when a file does not hold them. The first tests read the library at LIMNER_LIBRARY_PATH
 * and compare the bytes. The later ones craft small ELF files: Standard lays out a sound file, a
 * case's spoil function changes it, Serialise turns it into bytes, and the result is written out
 * and read back. Offsets are fixed before spoil runs and Serialise writes them as they stand, so a
 * case can make the headers disagree with the contents.
 */
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Com.h"
#include "support/RegistryReading.h"

namespace {

// Builds the number from the highest byte down, so the bytes 0x8A 0x01 0x00 0x00 give 0x18A, or
// 394. The cast to uint8_t stops a byte above 0x7F from being sign-extended over the higher bits.
// Reading past the end makes at() throw, which fails the test.
std::uint32_t Little32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + static_cast<std::size_t>(i)));
  }
  return value;
}
std::uint16_t Little16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes.at(at)) |
                                    static_cast<std::uint8_t>(bytes.at(at + 1)) << 8);
}

// Appends the values one at a time, so zero bytes are kept, where building from a C string would
// stop at the first one.
std::string Bytes(std::initializer_list<unsigned> values) {
  std::string out;
  for (unsigned v : values) out.push_back(static_cast<char>(v));
  return out;
}

struct InterfaceResourceCase {
  // Becomes part of the test's name, so it must be unique within the suite and hold only letters,
  // digits and underscores.
  const char* label;
  std::u16string name;
  std::string expected;
};

// The parameterised tests run under the suite name Resources/LibraryResource, which keeps them
// apart from the plain tests below that use LibraryResource alone.
class LibraryResource : public testing::TestWithParam<InterfaceResourceCase> {};

TEST_P(LibraryResource, HoldsTheLengthAndTheDefaultInterface) {
  EXPECT_EQ(platform::ReadModuleResource(LIMNER_LIBRARY_PATH, u"CUSTOM", GetParam().name),
            GetParam().expected);
}

// {DDBF32AE-907F-4E9D-A915-88D3B747A2D0} and {DA6CE5F1-92E7-484B-AC7E-88B415D672B4} in
// their in-memory layout, after the length 16.
INSTANTIATE_TEST_SUITE_P(
    Resources, LibraryResource,
    testing::Values(
        InterfaceResourceCase{"Extract", u"_IID_EXTRACT",
                              Bytes({16,   0,    0,    0,    0xAE, 0x32, 0xBF, 0xDD, 0x7F, 0x90,
                                     0x9D, 0x4E, 0xA9, 0x15, 0x88, 0xD3, 0xB7, 0x47, 0xA2, 0xD0})},
        InterfaceResourceCase{"ExtractAllAsParts", u"_IID_EXTRACTALLASPARTS",
                              Bytes({16,   0,    0,    0,    0xF1, 0xE5, 0x6C, 0xDA, 0xE7, 0x92,
                                     0x4B, 0x48, 0xAC, 0x7E, 0x88, 0xB4, 0x15, 0xD6, 0x72, 0xB4})},
        // The host's resource lookup ignores letter case.
        InterfaceResourceCase{"OtherLetterCase", u"_iid_Extract",
                              Bytes({16,   0,    0,    0,    0xAE, 0x32, 0xBF, 0xDD, 0x7F, 0x90,
                                     0x9D, 0x4E, 0xA9, 0x15, 0x88, 0xD3, 0xB7, 0x47, 0xA2, 0xD0})}),
    [](const auto& info) { return std::string(info.param.label); });

// The second query uses a name that does exist under CUSTOM, so it gives nothing only if the type
// is compared as well as the name.
TEST(LibraryResource, HasNoOtherNamesOrTypes) {
  EXPECT_EQ(platform::ReadModuleResource(LIMNER_LIBRARY_PATH, u"CUSTOM", u"_IID_OTHER"),
            std::nullopt);
  EXPECT_EQ(platform::ReadModuleResource(LIMNER_LIBRARY_PATH, u"BITMAP", u"_IID_EXTRACT"),
            std::nullopt);
}

TEST(LibraryResource, CarriesA24By23SixteenColourBitmap) {
  const auto bmp = platform::ReadModuleResource(LIMNER_LIBRARY_PATH, u"BITMAP", u"EXTRACT");
  ASSERT_TRUE(bmp);
  // 118 is the 14-byte file header, the 40-byte DIB header and 16 palette entries of 4 bytes.
  // Stopping here on a shorter resource keeps the fixed-offset reads below inside the data.
  ASSERT_GE(bmp->size(), 118u);
  EXPECT_EQ(bmp->substr(0, 2), "BM");
  EXPECT_EQ(Little32(*bmp, 2), bmp->size());
  const std::uint32_t pixelsAt = Little32(*bmp, 10);
  EXPECT_EQ(Little32(*bmp, 14), 40u);  // the plain DIB header
  EXPECT_EQ(Little32(*bmp, 18), 24u);
  EXPECT_EQ(Little32(*bmp, 22), 23u);
  EXPECT_EQ(Little16(*bmp, 26), 1);
  EXPECT_EQ(Little16(*bmp, 28), 4);
  EXPECT_EQ(Little32(*bmp, 30), 0u);  // uncompressed
  // A count of 0 stands for the full palette of the bit depth, 2^4 = 16 colours here, so both
  // values describe the same table.
  const std::uint32_t colours = Little32(*bmp, 46);
  EXPECT_TRUE(colours == 0 || colours == 16) << colours;
  // The pixels must start at 118, straight after the palette. With 12 * 23 = 276 bytes of pixels
  // the whole bitmap is 394 bytes.
  EXPECT_EQ(pixelsAt, 14u + 40u + 16u * 4u);
  // 24 pixels of 4 bits are 12 bytes a row, already a multiple of 4.
  ASSERT_EQ(bmp->size(), pixelsAt + 12u * 23u);
  // The standard 16 colours, each stored as blue, green, red, 0.
  EXPECT_EQ(
      bmp->substr(54, 64),
      Bytes({0x00, 0x00, 0x00, 0, 0x00, 0x00, 0x80, 0, 0x00, 0x80, 0x00, 0, 0x00, 0x80, 0x80, 0,
             0x80, 0x00, 0x00, 0, 0x80, 0x00, 0x80, 0, 0x80, 0x80, 0x00, 0, 0xC0, 0xC0, 0xC0, 0,
             0x80, 0x80, 0x80, 0, 0x00, 0x00, 0xFF, 0, 0x00, 0xFF, 0x00, 0, 0x00, 0xFF, 0xFF, 0,
             0xFF, 0x00, 0x00, 0, 0xFF, 0x00, 0xFF, 0, 0xFF, 0xFF, 0x00, 0, 0xFF, 0xFF, 0xFF, 0}));
  // One byte holds two pixels, the left one in the high four bits. Since the rows have no padding,
  // each half byte counted here is a real pixel and no filler can add a colour.
  std::set<int> used;
  for (std::size_t i = pixelsAt; i < bmp->size(); ++i) {
    used.insert(static_cast<std::uint8_t>((*bmp)[i]) >> 4);
    used.insert(static_cast<std::uint8_t>((*bmp)[i]) & 0xF);
  }
  EXPECT_GE(used.size(), 3u) << "the picture draws nothing";
}

// ---- Files that are not what they claim ----------------------------------------------

// The parts of a small ELF file (the null section, the section-name table, the resource
// section), which a case may spoil before they are written out.
struct ElfParts {
  // The order of the fields matters, because Standard fills them by position. The defaults
  // describe the null section, which stays at index 0 unless a case changes it.
  struct Section {
    std::uint32_t name = 0, type = SHT_NULL, link = 0;
    std::uint64_t offset = 0, size = 0;
  };
  // Chooses the header layout that Serialise writes. The class byte is kept apart in elfClass, so
  // a case can claim an unknown class while the rest of the file keeps a real layout.
  bool is64 = true;
  bool little = true;
  unsigned char elfClass = ELFCLASS64;
  std::uint64_t shoff = 0;
  std::uint16_t shentsize = 0, shnum = 3, shstrndx = 1;
  Section sections[3];
  // The length is given because the text starts with a NUL and would otherwise end up empty. The
  // offsets follow from it: .shstrtab starts at 1 and .limner_rsrc at 1 + 9 + 1 = 11, and its NUL
  // at 23 makes 24 bytes.
  std::string names = std::string("\0.shstrtab\0.limner_rsrc\0", 24);
  std::string image;
  std::optional<std::size_t> keep;  // bytes of the finished file to keep
};

struct Record {
  std::string type, name, data;
};

// Writes the low byte first whatever the host or the ELF file uses, so the resource image is
// little-endian even inside a big-endian file.
void PutWord(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// Builds the resource section: an 8-byte magic, the record count and the total size, then the
// records. Each record is three lengths (type, name, data), the three texts without terminators,
// and zeros up to a multiple of 4. The header is 16 bytes, so padding the body alone also aligns
// the records within the image.
std::string Image(const std::vector<Record>& records) {
  std::string body;
  for (const Record& r : records) {
    PutWord(body, static_cast<std::uint32_t>(r.type.size()));
    PutWord(body, static_cast<std::uint32_t>(r.name.size()));
    PutWord(body, static_cast<std::uint32_t>(r.data.size()));
    body += r.type + r.name + r.data;
    body.resize((body.size() + 3) / 4 * 4, '\0');
  }
  std::string image = "LMNRSRC1";
  PutWord(image, static_cast<std::uint32_t>(records.size()));
  PutWord(image, static_cast<std::uint32_t>(16 + body.size()));
  return image + body;
}

// The first record takes 12 + 6 + 3 + 5 = 26 bytes, padded to 28, and the second 12 + 6 + 11 + 12
// = 41, padded to 44. With the header the image is 16 + 28 + 44 = 88 bytes; the first record
// starts at 16 and the second at 44.
const std::vector<Record> kRecords = {{"CUSTOM", "ONE", "first"},
                                      {"CUSTOM", "SECOND_NAME", "second data!"}};

std::size_t FileHeaderSize(const ElfParts& p) {
  return p.is64 ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr);
}

// Lays the file out as header, names, image, section table. In 64-bit form the names start at 64,
// the image at 88 and the table at 88 + 88 = 176; in 32-bit form the header is 52 bytes, which
// gives 52, 76 and 164.
ElfParts Standard(bool is64, bool little) {
  ElfParts p;
  p.is64 = is64;
  p.little = little;
  p.elfClass = is64 ? ELFCLASS64 : ELFCLASS32;
  p.shentsize = is64 ? sizeof(Elf64_Shdr) : sizeof(Elf32_Shdr);
  p.image = Image(kRecords);
  const std::size_t namesAt = FileHeaderSize(p);
  // The name fields 1 and 11 are offsets into names, so they must change together with that
  // string.
  p.sections[1] = {1, SHT_STRTAB, 0, namesAt, p.names.size()};
  p.sections[2] = {11, SHT_PROGBITS, 0, namesAt + p.names.size(), p.image.size()};
  p.shoff = namesAt + p.names.size() + p.image.size();
  return p;
}

// Overwrites width bytes in place, so the string must already reach at + width. Higher bytes of
// the value are dropped: 1 << 40 written in 4 bytes becomes 0, while kHuge stays all ones in
// either width.
void Put(std::string& out, std::size_t at, std::uint64_t value, std::size_t width, bool little) {
  for (std::size_t i = 0; i < width; ++i) {
    out[at + (little ? i : width - 1 - i)] = static_cast<char>(value >> (8 * i));
  }
}

// Places the contents in the order Standard assumed but copies offsets, sizes and counts from the
// parts without checking them. Header fields that are not set here stay zero.
std::string Serialise(const ElfParts& p) {
  std::string out(FileHeaderSize(p), '\0');
  std::memcpy(out.data(), ELFMAG, SELFMAG);
  out[EI_CLASS] = static_cast<char>(p.elfClass);
  out[EI_DATA] = static_cast<char>(p.little ? ELFDATA2LSB : ELFDATA2MSB);
  out[EI_VERSION] = EV_CURRENT;
  if (p.is64) {
    Put(out, offsetof(Elf64_Ehdr, e_shoff), p.shoff, 8, p.little);
    Put(out, offsetof(Elf64_Ehdr, e_shentsize), p.shentsize, 2, p.little);
    Put(out, offsetof(Elf64_Ehdr, e_shnum), p.shnum, 2, p.little);
    Put(out, offsetof(Elf64_Ehdr, e_shstrndx), p.shstrndx, 2, p.little);
  } else {
    Put(out, offsetof(Elf32_Ehdr, e_shoff), p.shoff, 4, p.little);
    Put(out, offsetof(Elf32_Ehdr, e_shentsize), p.shentsize, 2, p.little);
    Put(out, offsetof(Elf32_Ehdr, e_shnum), p.shnum, 2, p.little);
    Put(out, offsetof(Elf32_Ehdr, e_shstrndx), p.shstrndx, 2, p.little);
  }
  out += p.names + p.image;
  // Writes all three headers whatever shnum claims, so a case may announce more or fewer than
  // there are.
  for (const auto& s : p.sections) {
    const std::size_t at = out.size();
    if (p.is64) {
      out.resize(at + sizeof(Elf64_Shdr), '\0');
      Put(out, at + offsetof(Elf64_Shdr, sh_name), s.name, 4, p.little);
      Put(out, at + offsetof(Elf64_Shdr, sh_type), s.type, 4, p.little);
      Put(out, at + offsetof(Elf64_Shdr, sh_offset), s.offset, 8, p.little);
      Put(out, at + offsetof(Elf64_Shdr, sh_size), s.size, 8, p.little);
      Put(out, at + offsetof(Elf64_Shdr, sh_link), s.link, 4, p.little);
    } else {
      out.resize(at + sizeof(Elf32_Shdr), '\0');
      Put(out, at + offsetof(Elf32_Shdr, sh_name), s.name, 4, p.little);
      Put(out, at + offsetof(Elf32_Shdr, sh_type), s.type, 4, p.little);
      Put(out, at + offsetof(Elf32_Shdr, sh_offset), s.offset, 4, p.little);
      Put(out, at + offsetof(Elf32_Shdr, sh_size), s.size, 4, p.little);
      Put(out, at + offsetof(Elf32_Shdr, sh_link), s.link, 4, p.little);
    }
  }
  // Cutting comes last, when the file is complete, and min keeps a large value from lengthening
  // the file with zeros.
  if (p.keep) out.resize(std::min(out.size(), *p.keep));
  return out;
}

struct CraftedCase {
  const char* name;
  std::function<void(ElfParts&)> spoil;
  // The defaults suit a spoilt file: it is asked for the first record and must give nothing. A
  // case that should still succeed names its expected data.
  std::u16string asked = u"ONE";
  std::optional<std::string> expected = std::nullopt;
};

class CraftedFile : public testing::TestWithParam<CraftedCase> {};

TEST_P(CraftedFile, GivesTheResourceOnlyWhenTheFileHoldsIt) {
  TempRegistry scratch;
  for (bool is64 : {true, false}) {
    for (bool little : {true, false}) {
      // Spoiling changes the parts in place, so each of the four combinations starts from a new
      // sound layout.
      ElfParts parts = Standard(is64, little);
      GetParam().spoil(parts);
      const std::string file = WriteFile(scratch.Folder().string(), "crafted.so", Serialise(parts));
      EXPECT_EQ(platform::ReadModuleResource(file, u"CUSTOM", GetParam().asked),
                GetParam().expected)
          << (is64 ? "64-bit " : "32-bit ") << (little ? "little-endian" : "big-endian");
    }
  }
}

// The largest value, used so that adding even a small offset or size overflows.
constexpr std::uint64_t kHuge = ~std::uint64_t{0};

// The wrapping cases need an overflow that lands back inside the file. In the 64-bit form a table
// at kHuge - 8 plus one 64-byte header wraps to 55, and a section at kHuge - 2 plus 88 bytes wraps
// to 85. ImageCutBeforeSecondRecord claims 16 + 12 + 16 = 44 bytes, exactly the end of the first
// record, and then asks for the second. NamesUnterminated shortens the table from 24 to 23 bytes,
// leaving the last name without its NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, CraftedFile,
    testing::Values(
        CraftedCase{"Sound", [](ElfParts&) {}, u"ONE", "first"},
        CraftedCase{"LaterRecord", [](ElfParts&) {}, u"SECOND_NAME", "second data!"},
        CraftedCase{"OtherLetterCase", [](ElfParts&) {}, u"second_name", "second data!"},
        CraftedCase{"NoSuchName", [](ElfParts&) {}, u"THIRD"},
        CraftedCase{"ExtendedSectionCount",
                    [](ElfParts& p) {
                      // When the header's count is 0, ELF keeps the real count in the size field
                      // of section 0.
                      p.shnum = 0;
                      p.sections[0].size = 3;
                    },
                    u"ONE", "first"},
        CraftedCase{"ExtendedNamesIndex",
                    [](ElfParts& p) {
                      // SHN_XINDEX in the header means that the real index of the name table is in
                      // the link field of section 0.
                      p.shstrndx = SHN_XINDEX;
                      p.sections[0].link = 1;
                    },
                    u"ONE", "first"},
        CraftedCase{"Empty", [](ElfParts& p) { p.keep = 0; }},
        CraftedCase{"MagicOnly", [](ElfParts& p) { p.keep = 4; }},
        CraftedCase{"HeaderCut", [](ElfParts& p) { p.keep = 30; }},
        CraftedCase{"SectionTableCut", [](ElfParts& p) { p.keep = p.shoff + 2 * p.shentsize + 5; }},
        // The table claims more headers than the file holds; those before the end are read.
        CraftedCase{"SectionTableLongerThanFile", [](ElfParts& p) { p.shnum = 5; }, u"ONE",
                    "first"},
        CraftedCase{"UnknownClass", [](ElfParts& p) { p.elfClass = 7; }},
        CraftedCase{"TableBeyondFile", [](ElfParts& p) { p.shoff = std::uint64_t{1} << 40; }},
        CraftedCase{"TableOffsetWraps", [](ElfParts& p) { p.shoff = kHuge - 8; }},
        CraftedCase{"NoTable", [](ElfParts& p) { p.shoff = 0; }},
        CraftedCase{"ShortEntries", [](ElfParts& p) { p.shentsize = 16; }},
        CraftedCase{"NamesIndexOutOfRange", [](ElfParts& p) { p.shstrndx = 7; }},
        CraftedCase{"HugeExtendedCount",
                    [](ElfParts& p) {
                      p.shnum = 0;
                      p.sections[0].size = kHuge;
                      p.sections[2].name = 0;  // never found: the walk must end by itself
                    }},
        CraftedCase{"ExtendedNamesIndexOutOfRange",
                    [](ElfParts& p) {
                      p.shstrndx = SHN_XINDEX;
                      p.sections[0].link = 99;
                    }},
        CraftedCase{"NamesBeyondFile",
                    [](ElfParts& p) { p.sections[1].offset = std::uint64_t{1} << 40; }},
        CraftedCase{"NamesSizeWraps", [](ElfParts& p) { p.sections[1].size = kHuge; }},
        CraftedCase{"NameOutsideNames", [](ElfParts& p) { p.sections[2].name = 1000; }},
        CraftedCase{"NamesUnterminated",
                    [](ElfParts& p) { p.sections[1].size = p.names.size() - 1; }},
        CraftedCase{"SectionBeyondFile", [](ElfParts& p) { p.sections[2].size += 4096; }},
        CraftedCase{"SectionSizeWraps", [](ElfParts& p) { p.sections[2].offset = kHuge - 2; }},
        CraftedCase{"SectionWithoutBits", [](ElfParts& p) { p.sections[2].type = SHT_NOBITS; }},
        CraftedCase{"BadMagic", [](ElfParts& p) { p.image[0] = 'X'; }},
        CraftedCase{"ImageLargerThanSection",
                    [](ElfParts& p) { Put(p.image, 12, p.image.size() + 4, 4, true); }},
        CraftedCase{"ImageSmallerThanHeader", [](ElfParts& p) { Put(p.image, 12, 4, 4, true); }},
        CraftedCase{"ImageCutBeforeSecondRecord",
                    [](ElfParts& p) { Put(p.image, 12, 16 + 12 + 16, 4, true); }, u"SECOND_NAME"},
        CraftedCase{"MoreRecordsThanThere", [](ElfParts& p) { Put(p.image, 8, 100000, 4, true); },
                    u"THIRD"},
        CraftedCase{"HugeDataLength",
                    [](ElfParts& p) { Put(p.image, 16 + 8, 0xFFFFFFFF, 4, true); }},
        CraftedCase{"AllLengthsHuge",
                    [](ElfParts& p) {
                      // These are the three length fields of the first record. Their sum does not
                      // fit in 32 bits, so adding them in that width would wrap.
                      for (std::size_t at : {16, 20, 24}) Put(p.image, at, 0xFFFFFFFF, 4, true);
                    }},
        CraftedCase{"TooShortImage",
                    [](ElfParts& p) {
                      // The image is cut inside its 16-byte header. The section size and the table
                      // offset must follow, or the file would be rejected for a misplaced table
                      // instead: in 64-bit form the table moves from 176 back by 78 to 98, which
                      // is 88 + 10.
                      p.image.resize(10);
                      p.sections[2].size = 10;
                      p.shoff -= Image(kRecords).size() - 10;
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CraftedFile, TheLibraryCutShortGivesNothing) {
  TempRegistry scratch;
  std::ifstream in(LIMNER_LIBRARY_PATH, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string library((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(library.size(), 1000u);
  // The cuts leave only the ELF identification bytes, half of the file, and all but the last byte.
  for (std::size_t keep : {std::size_t{16}, library.size() / 2, library.size() - 1}) {
    const std::string file =
        WriteFile(scratch.Folder().string(), "cut.so", library.substr(0, keep));
    EXPECT_EQ(platform::ReadModuleResource(file, u"CUSTOM", u"_IID_EXTRACT"), std::nullopt) << keep;
  }
}

// Covers a missing file, a folder, a FIFO, a device whose data has no end and an empty path.
// Returning at all is part of the test: reading /dev/zero to its end would not finish.
TEST(CraftedFile, NoFileOrNoRegularFileGivesNothing) {
  TempRegistry scratch;
  const std::string fifo = scratch.Folder().string() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO without a writer would block a reader that waits for one.
  for (const std::string& path :
       {scratch.Folder().string() + "/missing.so", scratch.Folder().string(), fifo,
        std::string("/dev/zero"), std::string()}) {
    EXPECT_EQ(platform::ReadModuleResource(path, u"CUSTOM", u"ONE"), std::nullopt) << path;
  }
}

}  // namespace
