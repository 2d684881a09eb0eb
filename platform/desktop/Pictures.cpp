/*
 * Turns a picture's bytes into a pixmap in two attempts. A strict decoder takes uncompressed
 * 32-bit BMPs and copies each pixel's alpha; Qt's loader gets whatever it declines. A null image
 * is therefore the signal to fall through, not an error.
 */
#include "Pictures.h"

#include <QImage>
#include <cstdint>
#include <vector>

namespace platform::desktop {
namespace {

// Goes from the highest byte down, so bytes 28 01 (hex) give 0x128; the caller must ensure that at
// + size stays within bytes.
std::uint32_t Le(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

// An uncompressed 32-bit BMP with a BITMAPINFOHEADER; bottom-up or top-down.
QImage DecodeAlphaBmp(const std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kHeaders = 14 + 40;
  if (bytes.size() < kHeaders || bytes[0] != 'B' || bytes[1] != 'M') return {};
  if (Le(bytes, 14, 4) < 40 || Le(bytes, 28, 2) != 32 || Le(bytes, 30, 4) != 0) return {};
  const auto width = static_cast<std::int32_t>(Le(bytes, 18, 4));
  const auto rawHeight = static_cast<std::int32_t>(Le(bytes, 22, 4));
  const bool topDown = rawHeight < 0;
  // Widened before negating, because the lowest 32-bit value has no 32-bit positive counterpart.
  const std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
  if (width <= 0 || height <= 0 || width > 1024 || height > 1024) return {};
  const std::size_t pixels = Le(bytes, 10, 4);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  // Testing the offset first keeps the unsigned subtraction from wrapping.
  if (pixels > bytes.size() ||
      (bytes.size() - pixels) / rowBytes < static_cast<std::size_t>(height))
    return {};
  QImage image(width, static_cast<int>(height), QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    // Bottom-up files store the last row first: with height 3, y 0 reads stored row 2.
    const std::size_t row = topDown ? y : image.height() - 1 - y;
    const std::uint8_t* source = bytes.data() + pixels + row * rowBytes;
    auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x, source += 4) {
      // Stored order is blue, green, red, alpha.
      target[x] = qRgba(source[2], source[1], source[0], source[3]);
    }
  }
  return image;
}

}  // namespace

QPixmap PixmapOf(const Picture& picture) {
  const std::vector<std::uint8_t>& bytes = picture.Bytes();
  const QImage withAlpha = DecodeAlphaBmp(bytes);
  if (!withAlpha.isNull()) return QPixmap::fromImage(withAlpha);
  QPixmap pixmap;
  pixmap.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
  return pixmap;
}

}  // namespace platform::desktop
