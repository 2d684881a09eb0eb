/*
 * Serves picture tests from both ends: it assembles small symbol drawings to render, and it
 * decodes the resulting PNG bytes and judges their pixels. The decoder yields a raster in row
 * order, and the ink and blank checks search a square of pixels around a point, measuring colours
 * against the ground colour. The drawing builders share the layer names set up in AddLayers, so a
 * name used for an entity has to match one there.
 */
#include "support/Pictures.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A read position over borrowed bytes; the string must outlive the decoding.
struct Reading {
  const std::string* bytes;
  std::size_t at = 0;
};

// Cairo asks for an exact number of bytes. A request past the end copies nothing and reports an
// error, so a truncated PNG ends as an empty raster rather than a partial one.
cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reading = static_cast<Reading*>(closure);
  if (reading->at + length > reading->bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reading->bytes->data() + reading->at, length);
  reading->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// Colour 256 is DXF's BYLAYER: the entity takes the colour of its layer.
dxf::Entity OnLayer(const std::string& layer, dxf::EntityData data, int colour = 256) {
  dxf::Entity entity;
  entity.common.layer = layer;
  entity.common.color = colour;
  entity.data = std::move(data);
  return entity;
}

dxf::Entity Line(const std::string& layer, double x1, double y1, double x2, double y2) {
  return OnLayer(layer, dxf::Line{{x1, y1, 0}, {x2, y2, 0}});
}

dxf::Entity Label(const std::string& layer, const std::string& text, double x, double y) {
  dxf::Text t;
  t.insert = {x, y, 0};
  t.height = 2.5;
  t.text = text;
  return OnLayer(layer, t);
}

void AddLayers(dxf::Drawing& drawing) {
  for (const auto& [name, colour] : std::vector<std::pair<std::string, int>>{
           {"SYMBOL", 7}, {"CLASS", 3}, {"PART-NAMES", 1}, {"POINTS", 5}}) {
    dxf::Layer layer;
    layer.name = name;
    layer.color = colour;
    drawing.layers.push_back(layer);
  }
}

void AddClassTexts(dxf::Drawing& drawing, const std::string& className, double x, double top) {
  // The second text is the suggested file name.
  std::string fileName = className;
  // The detour through unsigned char is needed because tolower is undefined for negative values,
  // which a plain char can hold.
  for (auto& c : fileName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The order carries the meaning, since the texts have no other label. They run downwards 4 units
  // apart: with top 60 the first lies at y 60 and the seventh at y 36.
  const std::vector<std::string> texts{className, fileName, "no", "yes", "yes", "no", "yes"};
  for (std::size_t i = 0; i < texts.size(); ++i)
    drawing.entities.push_back(Label("CLASS", texts[i], x, top - 4.0 * double(i)));
}

}  // namespace

Raster DecodePng(const std::string& bytes) {
  Reading reading{&bytes};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadBytes, &reading);
  Raster raster;
  // On failure cairo returns a surface in an error state, not null, so it is still destroyed below
  // while the raster keeps width and height 0.
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    raster.width = cairo_image_surface_get_width(surface);
    raster.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < raster.height; ++y) {
      for (int x = 0; x < raster.width; ++x) {
        // A pixel is one 32-bit word in the machine's byte order with red in bits 16 to 23, so
        // shifting the word works on either byte order. Rows are found by stride, which may exceed
        // width * 4.
        std::uint32_t v;
        std::memcpy(&v, data + y * stride + x * 4, 4);
        raster.pixels.push_back({static_cast<unsigned char>((v >> 16) & 0xff),
                                 static_cast<unsigned char>((v >> 8) & 0xff),
                                 static_cast<unsigned char>(v & 0xff)});
      }
    }
  }
  cairo_surface_destroy(surface);
  return raster;
}

double Distance(render::Colour a, render::Colour b) {
  const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return std::sqrt(dr * dr + dg * dg + db * db);
}

// The limit is 55 percent of the way from the colour to the ground, plus 1 for rounding. For black
// on white that is 0.55 * 441.7 + 1, about 243.9: a grey of 128 is 221.7 from black and counts as
// ink, a grey of 150 is 259.8 away and does not.
bool IsInk(render::Colour pixel, render::Colour colour) {
  return Distance(pixel, colour) <= 0.55 * Distance(colour, render::kGround) + 1;
}

// Flooring picks the pixel that contains the point: (10.7, 4.2) with radius 2 searches columns 8
// to 12 and rows 2 to 6. The square is clipped to the raster, and one wholly outside it gives
// false.
bool InkNear(const Raster& raster, double x, double y, render::Colour colour, int radius) {
  const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  for (int py = std::max(0, cy - radius); py <= std::min(raster.height - 1, cy + radius); ++py)
    for (int px = std::max(0, cx - radius); px <= std::min(raster.width - 1, cx + radius); ++px)
      if (IsInk(raster.At(px, py), colour)) return true;
  return false;
}

// Unlike IsInk this allows no tolerance, so a faint antialiased edge already counts as not blank.
// A square wholly outside the raster has no pixel to object and gives true.
bool BlankNear(const Raster& raster, double x, double y, int radius) {
  const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  for (int py = std::max(0, cy - radius); py <= std::min(raster.height - 1, cy + radius); ++py)
    for (int px = std::max(0, cx - radius); px <= std::min(raster.width - 1, cx + radius); ++px)
      if (!(raster.At(px, py) == render::kGround)) return false;
  return true;
}

dxf::Drawing ValveDrawing() {
  dxf::Drawing drawing;
  AddLayers(drawing);
  auto& e = drawing.entities;
  dxf::Polyline body;
  // Closing the outline supplies the fourth side, from (10, 40) back to (10, 10), without
  // repeating a vertex.
  body.closed = true;
  for (auto [x, y] : {std::pair{10.0, 10.0}, {60.0, 10.0}, {60.0, 40.0}, {10.0, 40.0}})
    body.vertices.push_back({x, y});
  e.push_back(OnLayer("SYMBOL", body));
  e.push_back(Line("SYMBOL", 60, 25, 75, 25));
  e.push_back(Line("SYMBOL", 35, 40, 35, 55));
  // Each name's leader runs from the text's insertion point to its part.
  e.push_back(Label("PART-NAMES", "IN", 80, 30));
  e.push_back(Line("PART-NAMES", 80, 30, 75, 25));
  e.push_back(Label("PART-NAMES", "OUT", 40, 60));
  e.push_back(Line("PART-NAMES", 40, 60, 35, 55));
  e.push_back(OnLayer("POINTS", dxf::Point{{0, 0, 0}}));
  AddClassTexts(drawing, "Valve", 100, 60);
  return drawing;
}

// All measures scale with size: for 10 the circle has radius 5, the line runs from -10 to 10 and
// the class texts start at (30, 20), to the right of the line's end.
dxf::Drawing PlainDrawing(const std::string& className, double size) {
  dxf::Drawing drawing;
  AddLayers(drawing);
  dxf::Circle circle;
  circle.radius = size / 2;
  drawing.entities.push_back(OnLayer("SYMBOL", circle));
  drawing.entities.push_back(Line("SYMBOL", -size, 0, size, 0));
  drawing.entities.push_back(OnLayer("POINTS", dxf::Point{{0, 0, 0}}));
  AddClassTexts(drawing, className, 3 * size, 2 * size);
  return drawing;
}

std::filesystem::path ExamplesFolder() {
  return std::filesystem::path(LIMNER_SOURCE_DIR) / "examples";
}
