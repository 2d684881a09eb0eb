#pragma once

// A picture of a symbol file as the editor shows it: every primitive in the drawing's
// colours on a white ground, fitted with a margin, the datum as a cross at the origin,
// the connector parts in one highlight colour with their names, and a caption. The
// PNG and the SVG come from one drawing routine, so they are the same picture.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/dxf/DxfModel.h"
#include "render/Markup.h"

namespace render {

struct Colour {
  unsigned char r = 0, g = 0, b = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

// Chosen away from the shades a drawing usually uses, so both stand out.
inline constexpr Colour kDatumColour{0, 112, 240};
inline constexpr Colour kPartColour{255, 106, 0};
inline constexpr Colour kGround{255, 255, 255};

// A connector part: an entity of the drawing's model space, by position, and its name
// ("" when every piece is a part: drawn as a dot instead of a name).
struct PartMark {
  std::size_t entity = 0;
  std::string name;
};

struct Caption {
  std::string file;  // shown as given (usually the file's own name)
  std::string kind;  // "symbol", "label" or "unknown"
  std::string className;
  std::string Text() const;  // the caption's one line
};

// Where drawing coordinates land in the picture, in pixels from the top left.
struct Placement {
  double scale = 1;
  double originX = 0, originY = 0;  // the pixel of drawing point (0, 0)
  double PixelX(double x) const { return originX + scale * x; }
  double PixelY(double y) const { return originY - scale * y; }
};

class Picture {
 public:
  // The picture is `size` by `size` pixels; `drawing` must outlive nothing: what is
  // drawn is taken from it here.
  Picture(const dxf::Drawing& drawing, const std::vector<PartMark>& parts, Caption caption,
          int size);
  ~Picture();
  Picture(Picture&&) noexcept;
  Picture& operator=(Picture&&) noexcept;

  const Placement& Where() const;
  int Size() const;

  std::string Png() const;
  std::string Svg() const;

  struct Scene;

 private:
  std::unique_ptr<Scene> scene_;
};

inline constexpr int kMinSize = 32;
inline constexpr int kMaxSize = 8192;

}  // namespace render
