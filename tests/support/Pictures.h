#pragma once

// Looking at pictures the way a person does: decoded pixels, colours near a place.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/dxf/DxfModel.h"
#include "render/Picture.h"

struct Raster {
  int width = 0, height = 0;
  std::vector<render::Colour> pixels;
  render::Colour At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Decodes PNG bytes; width and height 0 when they are not a PNG.
Raster DecodePng(const std::string& bytes);

double Distance(render::Colour a, render::Colour b);
// A pixel drawn in `colour`, at least half covered (lines fall between pixels).
bool IsInk(render::Colour pixel, render::Colour colour);
// Some pixel within `radius` of (x, y) is ink of `colour`.
bool InkNear(const Raster& raster, double x, double y, render::Colour colour, int radius = 2);
// Every pixel within `radius` of (x, y) is the white ground.
bool BlankNear(const Raster& raster, double x, double y, int radius = 1);

// A symbol drawing with its datum at the origin, far from the middle of its geometry:
// a body from (10, 10) to (60, 40) and two connector parts named "IN" (a line
// (60, 25)-(75, 25)) and "OUT" (a line (35, 40)-(35, 55)); class name "Valve".
dxf::Drawing ValveDrawing();
// A symbol whose every piece is a connector part of the name "".
dxf::Drawing PlainDrawing(const std::string& className, double size);

// The bundled example drawings' folder.
std::filesystem::path ExamplesFolder();
