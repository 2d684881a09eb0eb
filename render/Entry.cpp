// The one export of liblimner_render.so. The library is built with hidden visibility
// and keeps the drawing code it links to itself.

#include <memory>
#include <type_traits>
#include <utility>

#include "render/Picture.h"
#include "render/Renderer.h"

namespace render {
namespace {

// Adapts a Picture to the DrawnPicture interface and owns it. The picture comes in by move, as
// Picture cannot be copied.
class CairoPicture final : public DrawnPicture {
 public:
  explicit CairoPicture(Picture picture) : picture_(std::move(picture)) {}
  Placement Where() const override { return picture_.Where(); }
  int Size() const override { return picture_.Size(); }
  std::string Png() const override { return picture_.Png(); }
  std::string Svg() const override { return picture_.Svg(); }

 private:
  Picture picture_;
};

class CairoRenderer final : public Renderer {
 public:
  std::unique_ptr<DrawnPicture> Draw(const dxf::Drawing& drawing,
                                     const std::vector<PartMark>& parts, Caption caption,
                                     int size) const override {
    // The Picture constructor throws on a size out of range, and that exception passes on to the
    // caller.
    return std::make_unique<CairoPicture>(Picture(drawing, parts, std::move(caption), size));
  }
};

}  // namespace
}  // namespace render

// The renderer is built on the first call and belongs to the library, so callers must not delete
// it.
extern "C" __attribute__((visibility("default"))) const render::Renderer* LimnerPictureRenderer() {
  static const render::CairoRenderer renderer;
  return &renderer;
}

// Stops the build if the export and the function type OpenRenderer drift apart, which a lookup by
// the plain C name would not notice.
static_assert(std::is_same_v<decltype(&LimnerPictureRenderer), render::OpenRenderer>);
