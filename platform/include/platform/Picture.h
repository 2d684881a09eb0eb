#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace platform {

// A picture object as a window icon or a picture box holds it: a name for presenters
// that cannot draw, and the image itself (BMP or ICO bytes) for those that can.
class Picture : public Object {
 public:
  Picture(std::u16string name, std::vector<std::uint8_t> bytes)
      : name_(std::move(name)), bytes_(std::move(bytes)) {}
  // The image made by `draw` when it is first asked for: a presenter that shows names
  // only (every batch run) never pays for drawing it.
  Picture(std::u16string name, std::function<std::vector<std::uint8_t>()> draw)
      : name_(std::move(name)), draw_(std::move(draw)) {}
  const std::u16string& Name() const { return name_; }
  const std::vector<std::uint8_t>& Bytes() const {
    std::call_once(drawn_, [this] {
      if (draw_) bytes_ = draw_();
    });
    return bytes_;
  }

 private:
  std::u16string name_;
  std::function<std::vector<std::uint8_t>()> draw_;
  mutable std::once_flag drawn_;
  mutable std::vector<std::uint8_t> bytes_;
};

using PicturePtr = std::shared_ptr<Picture>;

}  // namespace platform
