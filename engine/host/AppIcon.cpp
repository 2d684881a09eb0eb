#include "engine/host/AppIcon.h"

#include <cstdint>
#include <vector>

namespace engine {
namespace {

constexpr int kSize = 16;

class ByteWriter {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A white "L" on a dark teal square; row 0 is the top.
bool IsLetter(int row, int column) {
  const bool stem = column >= 4 && column <= 6 && row >= 3 && row <= 12;
  const bool foot = row >= 10 && row <= 12 && column >= 4 && column <= 11;
  return stem || foot;
}

}  // namespace

platform::PicturePtr MakeAppIcon() {
  constexpr std::uint32_t kPixelBytes = kSize * kSize * 4;
  constexpr std::uint32_t kMaskBytes = kSize * 4;  // 1 bit a pixel, rows padded to 32 bits
  constexpr std::uint32_t kHeaderBytes = 40;
  constexpr std::uint32_t kImageOffset = 6 + 16;

  ByteWriter out;
  // Icon directory with one entry.
  out.U16(0);
  out.U16(1);
  out.U16(1);
  out.U8(kSize);
  out.U8(kSize);
  out.U8(0);
  out.U8(0);
  out.U16(1);
  out.U16(32);
  out.U32(kHeaderBytes + kPixelBytes + kMaskBytes);
  out.U32(kImageOffset);
  // Bitmap header; the height counts the colour image and the mask together.
  out.U32(kHeaderBytes);
  out.U32(kSize);
  out.U32(kSize * 2);
  out.U16(1);
  out.U16(32);
  out.U32(0);
  out.U32(kPixelBytes + kMaskBytes);
  out.U32(0);
  out.U32(0);
  out.U32(0);
  out.U32(0);
  // Pixels bottom-up, blue-green-red-alpha.
  for (int row = kSize - 1; row >= 0; --row) {
    for (int column = 0; column < kSize; ++column) {
      if (IsLetter(row, column)) {
        out.U32(0xFFFFFFFFu);
      } else {
        out.U32(0xFF1F5F6Fu);
      }
    }
  }
  // Every pixel opaque.
  for (std::uint32_t i = 0; i < kMaskBytes; ++i) out.U8(0);
  return std::make_shared<platform::Picture>(u"Limner", out.Take());
}

}  // namespace engine
