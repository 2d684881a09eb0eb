#include "platform/ui/StockIcons.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform {
namespace {

constexpr int kSize = 32;

struct Rgba {
  std::uint8_t r, g, b, a;
};

constexpr Rgba kClear{255, 255, 255, 0};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 32-bit BMP (file header, BITMAPINFOHEADER, bottom-up BGRA rows): every reader of
// pictures takes it, and its alpha keeps the corners clear where readers honour it.
template <class Shader>
std::vector<std::uint8_t> EncodeBmp(Shader shade) {
  constexpr std::uint32_t kHeaderBytes = 14 + 40;
  constexpr std::uint32_t kPixelBytes = kSize * kSize * 4;
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderBytes + kPixelBytes);
  out.push_back('B');
  out.push_back('M');
  PutLe(out, kHeaderBytes + kPixelBytes, 4);
  PutLe(out, 0, 4);
  PutLe(out, kHeaderBytes, 4);
  PutLe(out, 40, 4);
  PutLe(out, kSize, 4);
  PutLe(out, kSize, 4);
  PutLe(out, 1, 2);   // planes
  PutLe(out, 32, 2);  // bits per pixel
  PutLe(out, 0, 4);   // BI_RGB
  PutLe(out, kPixelBytes, 4);
  PutLe(out, 3780, 4);  // 96 dots per inch
  PutLe(out, 3780, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  for (int row = kSize - 1; row >= 0; --row) {
    for (int column = 0; column < kSize; ++column) {
      const Rgba pixel = shade(column + 0.5, row + 0.5);
      out.insert(out.end(), {pixel.b, pixel.g, pixel.r, pixel.a});
    }
  }
  return out;
}

// A red disc with a white cross.
Rgba ErrorSign(double x, double y) {
  const double dx = x - kSize / 2.0;
  const double dy = y - kSize / 2.0;
  const double radius = std::hypot(dx, dy);
  if (radius > 15) return kClear;
  if (radius > 14) return {144, 16, 16, 255};
  const bool onCross =
      std::fabs(dx) < 8 && std::fabs(dy) < 8 && (std::fabs(dx - dy) < 3 || std::fabs(dx + dy) < 3);
  return onCross ? kWhite : Rgba{208, 32, 32, 255};
}

// A yellow triangle, point up, with a black exclamation mark.
Rgba ExclamationSign(double x, double y) {
  constexpr double kApex = 1;
  constexpr double kBase = 31;
  if (y < kApex || y > kBase) return kClear;
  const double halfWidth = (y - kApex) / (kBase - kApex) * 15;
  const double dx = std::fabs(x - kSize / 2.0);
  if (dx > halfWidth) return kClear;
  if (dx > halfWidth - 1.5 || y > kBase - 1.5) return kBlack;
  const bool onBar = dx < 2 && y > 10 && y < 22;
  const bool onDot = dx < 2 && y > 24 && y < 28;
  return onBar || onDot ? kBlack : Rgba{255, 208, 32, 255};
}

}  // namespace

PicturePtr StockPicture(StockIcon icon) {
  switch (icon) {
    case StockIcon::Error:
      return std::make_shared<Picture>(u"Error", [] { return EncodeBmp(ErrorSign); });
    case StockIcon::Exclamation:
      return std::make_shared<Picture>(u"Exclamation", [] { return EncodeBmp(ExclamationSign); });
  }
  return nullptr;
}

}  // namespace platform
