#pragma once

// The picture renderer as a library of its own. Cairo and pango bring some forty
// shared libraries (glib, fontconfig, freetype, X11...) whose loading cost more than a
// whole extraction, and an extraction never draws; so limner loads this library only
// when it is to draw a picture. Both sides are built together, from this header.

#include <memory>
#include <string>
#include <vector>

#include "engine/dxf/DxfModel.h"
#include "render/Picture.h"

namespace render {

// One picture, drawn from what it was given; it keeps nothing of the drawing.
class DrawnPicture {
 public:
  virtual ~DrawnPicture() = default;
  virtual Placement Where() const = 0;
  virtual int Size() const = 0;
  // Both throw std::runtime_error when cairo cannot draw.
  virtual std::string Png() const = 0;
  virtual std::string Svg() const = 0;
};

class Renderer {
 public:
  // The picture is `size` by `size` pixels (kMinSize..kMaxSize).
  virtual std::unique_ptr<DrawnPicture> Draw(const dxf::Drawing& drawing,
                                             const std::vector<PartMark>& parts, Caption caption,
                                             int size) const = 0;

 protected:
  ~Renderer() = default;
};

inline constexpr char kRendererLibraryName[] = "liblimner_render.so";
// The library's one export: the renderer, which lives as long as the process.
using OpenRenderer = const Renderer* (*)();
inline constexpr char kOpenRendererSymbol[] = "LimnerPictureRenderer";

}  // namespace render
