#pragma once

#include <QPixmap>

#include "platform/Picture.h"

namespace platform::desktop {

// The image of a picture object: its BMP or ICO bytes, with the alpha of a 32-bit
// BMP kept (the toolkit's own reader drops it, which paints clear corners white).
// A null pixmap when the bytes are no image.
QPixmap PixmapOf(const Picture& picture);

}  // namespace platform::desktop
