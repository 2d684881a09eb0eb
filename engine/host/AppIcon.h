#pragma once

#include "platform/Picture.h"

namespace engine {

// The Limner application's window icon: a small generated ICO image (16 x 16, 32 bits),
// so the host carries no binary resource files.
platform::PicturePtr MakeAppIcon();

}  // namespace engine
