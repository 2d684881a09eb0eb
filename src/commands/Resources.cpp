#include "commands/Resources.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "commands/ClassIdentity.h"
#include "platform/ResourceSection.h"

namespace symbol_extract {
namespace {

constexpr std::size_t kWidth = 24;
constexpr std::size_t kHeight = 23;

// A dotted selection around a symbol, an arrow, and the symbol file it becomes. One
// character per pixel, top row first.
// clang-format off
constexpr std::string_view kPicture[kHeight] = {
    "........................",
    ".b.b.b.b.b.b.b..........",
    "........................",
    ".b....rrrr....b.........",
    ".....r....r.............",
    ".b..r......r..b.........",
    "....r......r............",
    ".brrr......rrrb.........",
    "....r......r............",
    ".b..r......r..b.######..",
    ".....r....r....#wwww##..",
    ".b....rrrr....b#wwww#w#.",
    "...............#wwww####",
    ".b.b.b.b.b.b.b.#wwwwwww#",
    "...............#wwwwwww#",
    ".........#.....#wwrrrww#",
    ".........##....#wrwwwrw#",
    "..##########...#rrwwwrr#",
    ".........##....#wrwwwrw#",
    ".........#.....#wwrrrww#",
    "...............#wwwwwww#",
    "...............#wwwwwww#",
    "...............#########",
};
// clang-format on

// The standard 16-colour palette, as 0xRRGGBB.
constexpr std::uint32_t kPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

consteval std::uint8_t PaletteIndex(char c) {
  switch (c) {
    case '#':
      return 0;  // black
    case '.':
      return 7;  // silver, the button face
    case 'r':
      return 9;  // red
    case 'b':
      return 12;  // blue
    case 'w':
      return 15;  // white
    default:
      throw "a character of the picture has no colour";
  }
}

constexpr std::size_t kRowBytes = (kWidth * 4 + 31) / 32 * 4;  // rows are padded to 32 bits
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kPixelsAt = kFileHeaderSize + kInfoHeaderSize + sizeof kPalette;
constexpr std::size_t kBitmapSize = kPixelsAt + kRowBytes * kHeight;

consteval std::array<std::uint8_t, kBitmapSize> BuildBitmap() {
  std::array<std::uint8_t, kBitmapSize> bmp{};
  std::size_t at = 0;
  auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp[at++] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  put('B' | 'M' << 8, 2);
  put(kBitmapSize, 4);
  put(0, 4);  // reserved
  put(kPixelsAt, 4);
  put(kInfoHeaderSize, 4);
  put(kWidth, 4);
  put(kHeight, 4);  // positive: the rows are stored bottom-up
  put(1, 2);        // planes
  put(4, 2);        // bits per pixel
  put(0, 4);        // no compression
  put(kRowBytes * kHeight, 4);
  put(2835, 4);  // 72 dots per inch, in pixels per metre
  put(2835, 4);
  put(16, 4);                                      // colours used
  put(0, 4);                                       // all of them important
  for (std::uint32_t rgb : kPalette) put(rgb, 4);  // as blue, green, red, 0
  for (std::size_t row = 0; row < kHeight; ++row) {
    const std::string_view line = kPicture[kHeight - 1 - row];
    if (line.size() != kWidth) throw "a row of the picture has the wrong width";
    for (std::size_t x = 0; x < kWidth; x += 2) {
      bmp[at + x / 2] =
          static_cast<std::uint8_t>(PaletteIndex(line[x]) << 4 | PaletteIndex(line[x + 1]));
    }
    at += kRowBytes;
  }
  return bmp;
}

constexpr auto kIidExtract = IID__Extract.ToResource();
constexpr auto kIidExtractAllAsParts = IID__ExtractAllAsParts.ToResource();
constexpr auto kExtractBitmap = BuildBitmap();

constexpr platform::ResourceRecord kRecords[] = {
    {"CUSTOM", "_IID_EXTRACT", kIidExtract},
    {"CUSTOM", "_IID_EXTRACTALLASPARTS", kIidExtractAllAsParts},
    {"BITMAP", "EXTRACT", kExtractBitmap},
};

constexpr std::size_t kImageSize = platform::ResourceImageSize(kRecords);

// Read from the file by ReadModuleResource, never through this variable.
[[gnu::section(LIMNER_RESOURCE_SECTION), gnu::used]] const std::array<std::uint8_t, kImageSize>
    kImage = platform::BuildResourceImage<kImageSize>(kRecords);

}  // namespace

std::span<const std::uint8_t> ResourceImage() { return kImage; }

}  // namespace symbol_extract
