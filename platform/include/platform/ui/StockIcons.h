#pragma once

#include "platform/Picture.h"

namespace platform {

enum class StockIcon { Error, Exclamation };

// The system's stock 32 x 32 icons, as pictures holding a BMP image.
PicturePtr StockPicture(StockIcon icon);

}  // namespace platform
