#pragma once

// Group code / value pairs as text lines. This is the last guard against a value that
// would break the file: a string with a line break or invalid UTF-8 and a number that
// is not finite are refused (WriteError), whatever the caller has checked before.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/dxf/DxfModel.h"

namespace dxf::writer {

using Handle = std::uint64_t;

class TagWriter {
 public:
  void String(int code, std::string_view value);
  void Real(int code, double value);
  void Int(int code, std::int64_t value);
  // Codes 60-79, 170-179, 270-289, 370-389 and 1070 hold 16 bits; a value that does
  // not fit is refused rather than wrapped.
  void Short(int code, std::int64_t value);
  void HandleRef(int code, Handle handle);  // hexadecimal, 0 for none
  // base, base + 10, base + 20: x, y, z
  void Point(int base, const Vec3& p);
  void Point2(int base, double x, double y);

  const std::string& text() const { return out_; }
  std::string Take() { return std::move(out_); }

 private:
  void Code(int code);
  std::string out_;
};

std::string HandleText(Handle handle);

// The shortest text that reads back as the same double, with ".0" for whole numbers
// so that it reads as a real; for values and for messages alike.
std::string NumberText(double value);

}  // namespace dxf::writer
