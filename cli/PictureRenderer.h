#pragma once

#include "render/Renderer.h"

namespace cli {

// The picture renderer, loaded beside this program's other libraries the first time a
// picture is drawn. Throws std::runtime_error saying which library could not be loaded
// and why; the next call says the same without trying again.
const render::Renderer& PictureRenderer();

}  // namespace cli
