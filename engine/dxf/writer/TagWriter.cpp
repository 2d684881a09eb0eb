#include "engine/dxf/writer/TagWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/TextValues.h"

namespace dxf::writer {

void TagWriter::Code(int code) {
  // Right-aligned in three columns, as AutoCAD writes them; readers trim either way.
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, code).ptr;
  const auto length = static_cast<std::size_t>(end - buffer);
  if (length < 3) out_.append(3 - length, ' ');
  out_.append(buffer, length);
  out_ += '\n';
}

void TagWriter::String(int code, std::string_view value) {
  if (value.find_first_of("\r\n") != std::string_view::npos)
    throw WriteError("a value holds a line break");
  if (!IsValidUtf8(value)) throw WriteError("a text is not valid UTF-8");
  Code(code);
  out_ += value;
  out_ += '\n';
}

void TagWriter::Real(int code, double value) {
  if (!std::isfinite(value)) throw WriteError("a number is not finite");
  Code(code);
  out_ += NumberText(value);
  out_ += '\n';
}

void TagWriter::Int(int code, std::int64_t value) {
  Code(code);
  out_ += std::to_string(value);
  out_ += '\n';
}

void TagWriter::Short(int code, std::int64_t value) {
  if (value < -32768 || value > 32767)
    throw WriteError("value " + std::to_string(value) + " does not fit group code " +
                     std::to_string(code));
  Int(code, value);
}

void TagWriter::HandleRef(int code, Handle handle) {
  Code(code);
  out_ += HandleText(handle);
  out_ += '\n';
}

void TagWriter::Point(int base, const Vec3& p) {
  Real(base, p.x);
  Real(base + 10, p.y);
  Real(base + 20, p.z);
}

void TagWriter::Point2(int base, double x, double y) {
  Real(base, x);
  Real(base + 10, y);
}

std::string NumberText(double value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string HandleText(Handle handle) {
  char buffer[24];
  char* const end = std::to_chars(buffer, buffer + sizeof buffer, handle, 16).ptr;
  for (char* c = buffer; c != end; ++c) {
    if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
  }
  return std::string(buffer, end);
}

}  // namespace dxf::writer
