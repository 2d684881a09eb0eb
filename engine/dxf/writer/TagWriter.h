#pragma once

// Group code / value pairs as text lines. This is the last guard against a value that
// would break the file: a string with a line break or invalid UTF-8 and a number that
// is not finite are refused (WriteError), whatever the caller has checked before.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/dxf/DxfModel.h"

namespace dxf::writer {

using Handle = std::uint64_t;

class TagWriter {
 public:
  // Where the text goes piece by piece, as it is made.
  using Sink = std::function<void(std::string_view)>;

  // The text collects in memory, for text() and Take().
  TagWriter() = default;
  // The text goes to `sink` through a buffer of its own; Flush() hands over the rest.
  explicit TagWriter(Sink sink) : sink_(std::move(sink)) {}
  // Checks every value as writing would, refusing the same ones, and makes no text:
  // what a drawing would be refused for is known without the work of formatting it.
  static TagWriter Checking() {
    TagWriter writer;
    writer.checking_ = true;
    return writer;
  }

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

  // Text another writer of the same kind made (checked and whole lines), as it is.
  void Lines(std::string_view text);
  bool IsChecking() const { return checking_; }

  void Flush();
  const std::string& text() {
    buffer_.resize(used_);
    return buffer_;
  }
  std::string Take() {
    buffer_.resize(used_);
    used_ = 0;
    return std::move(buffer_);
  }

 private:
  // Room for `bytes` more at the end of the text; Commit() says how much was used.
  char* Room(std::size_t bytes);
  void Commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
  char* Code(char* at, int code);

  // The used part of buffer_ is its first used_ bytes; the rest is room.
  std::string buffer_;
  std::size_t used_ = 0;
  Sink sink_;
  bool checking_ = false;
};

std::string HandleText(Handle handle);

// The shortest text that reads back as the same double, with ".0" for whole numbers
// so that it reads as a real; for values and for messages alike.
std::string NumberText(double value);

}  // namespace dxf::writer
