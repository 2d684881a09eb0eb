#pragma once

#include <cstdint>
#include <memory>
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
  const std::u16string& Name() const { return name_; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::u16string name_;
  std::vector<std::uint8_t> bytes_;
};

using PicturePtr = std::shared_ptr<Picture>;

}  // namespace platform
