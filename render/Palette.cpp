/*
 * Turns colour numbers of a drawing into RGB. IndexColour takes the lowest ten and the last six
 * indices from tables and leaves those between to HueColour, which computes them from hue,
 * saturation and brightness. TrueColour unpacks a colour that is already RGB.
 */
#include "render/Palette.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace render {
namespace {

// The inputs must lie within 0 to 1, or the narrowing to a byte garbles them. Rounding is to
// nearest: 0.65 gives 166.
Colour FromUnit(double r, double g, double b) {
  auto byte = [](double v) { return static_cast<unsigned char>(std::lround(v * 255.0)); };
  return {byte(r), byte(g), byte(b)};
}

// Indices 10..249 run through 24 hues, 15 degrees apart; within a hue, five
// brightness steps, each in full and in half saturation.
Colour HueColour(int index) {
  const int step = index - 10;
  // The integer division is meant: ten neighbouring indices share a hue. Index 32 has step 22,
  // hence hue 30 and shade 2, which is brightness 0.65 in full saturation, and comes out as 166,
  // 83, 0.
  const double hue = (step / 10) * 15.0;
  const int shade = step % 10;
  static constexpr std::array<double, 5> kValue{1.0, 0.65, 0.5, 0.3, 0.15};
  const double value = kValue[shade / 2];
  const double saturation = shade % 2 == 0 ? 1.0 : 0.5;
  const double c = value * saturation;
  const double h = hue / 60.0;
  // The middle component, which rises and falls between 0 and c as the hue crosses the 60 degree
  // sectors.
  const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  // Raises the three components alike, so that the strongest equals value; at half saturation this
  // mixes in white.
  const double m = value - c;
  return FromUnit(r + m, g + m, b + m);
}

}  // namespace

Colour IndexColour(int index) {
  // The sign does not affect the colour: -3 gives the same as 3.
  index = std::abs(index);
  static constexpr std::array<Colour, 10> kBase{{{0, 0, 0},
                                                 {255, 0, 0},
                                                 {255, 255, 0},
                                                 {0, 255, 0},
                                                 {0, 255, 255},
                                                 {0, 0, 255},
                                                 {255, 0, 255},
                                                 {0, 0, 0},
                                                 {128, 128, 128},
                                                 {192, 192, 192}}};
  if (index < 10) return kBase[static_cast<std::size_t>(index)];
  if (index < 250) return HueColour(index);
  static constexpr std::array<Colour, 6> kGreys{{{51, 51, 51},
                                                 {80, 80, 80},
                                                 {105, 105, 105},
                                                 {130, 130, 130},
                                                 {190, 190, 190},
                                                 {255, 255, 255}}};
  if (index < 256) return kGreys[static_cast<std::size_t>(index - 250)];
  // Indices above 255 are drawn black.
  return {0, 0, 0};
}

// Red sits in bits 16 to 23, green in 8 to 15 and blue in the lowest byte; the top byte is
// ignored. 0xFF8000 gives 255, 128, 0.
Colour TrueColour(std::int32_t rgb) {
  return {static_cast<unsigned char>((rgb >> 16) & 0xff),
          static_cast<unsigned char>((rgb >> 8) & 0xff), static_cast<unsigned char>(rgb & 0xff)};
}

}  // namespace render
