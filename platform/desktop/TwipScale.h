#pragma once

#include <cmath>

namespace platform::desktop {

inline constexpr double kTwipsPerInch = 1440;

// Twips and the screen's logical pixels, from its logical dots per inch; the two
// axes may differ.
class TwipScale {
 public:
  TwipScale(double dpiX, double dpiY)
      : twipsPerPixelX_(kTwipsPerInch / dpiX), twipsPerPixelY_(kTwipsPerInch / dpiY) {}

  int PixelsX(double twips) const { return static_cast<int>(std::lround(twips / twipsPerPixelX_)); }
  int PixelsY(double twips) const { return static_cast<int>(std::lround(twips / twipsPerPixelY_)); }
  double TwipsX(int pixels) const { return pixels * twipsPerPixelX_; }
  double TwipsY(int pixels) const { return pixels * twipsPerPixelY_; }

 private:
  double twipsPerPixelX_;
  double twipsPerPixelY_;
};

}  // namespace platform::desktop
