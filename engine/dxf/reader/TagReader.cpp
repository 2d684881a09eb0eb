#include "engine/dxf/reader/TagReader.h"

#include <fast_float/fast_float.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/dxf/reader/AsciiTagReader.h"
#include "engine/dxf/reader/BinaryTagReader.h"
#include "engine/dxf/reader/ReadError.h"

namespace dxf::reader {

namespace {

std::string_view TrimBlanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Real files write "+1.5" now and then; from_chars takes no plus sign.
std::string_view WithoutPlus(std::string_view s) {
  if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
  return s;
}

// Whether the digits before any exponent are all zeros: the number is a true zero.
bool ZeroDigits(std::string_view s) {
  for (char c : s) {
    if (c == 'e' || c == 'E') break;
    if (c != '0' && c != '.' && c != '-') return false;
  }
  return true;
}

bool ParseReal(std::string_view text, double& out) {
  std::string_view s = WithoutPlus(TrimBlanks(text));
  if (s.empty()) return false;
  const char* const last = s.data() + s.size();
  // fast_float answers the common case: an ordinary number, or a plain zero. Anything
  // at the edges (no number, an overflow, an underflow, a subnormal, NaN, infinity) is
  // left to the standard parser, so that those are taken or refused exactly as ever.
  double value = 0;
  const auto fast = fast_float::from_chars(s.data(), last, value);
  if (fast.ec == std::errc() && fast.ptr == last &&
      (std::isnormal(value) || (value == 0 && ZeroDigits(s)))) {
    out = value;
    return true;
  }
  auto [end, error] = std::from_chars(s.data(), last, out);
  return error == std::errc() && end == last;
}

}  // namespace

std::string Excerpt(std::string_view value) {
  constexpr std::size_t kShown = 40;
  std::string out = "'";
  for (std::size_t i = 0; i < value.size() && i < kShown; ++i) {
    unsigned char c = static_cast<unsigned char>(value[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  out += value.size() > kShown ? "'..." : "'";
  return out;
}

std::string_view TagReader::TypedText() const {
  if (tag_.typedReal) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, tag_.real);
    scratch_.assign(buffer, error == std::errc() ? end : buffer);
  } else {
    scratch_ = std::to_string(tag_.integer);
  }
  return scratch_;
}

double TagReader::ParsedReal() const {
  double value = 0;
  if (tag_.typed) {
    value = tag_.typedReal ? tag_.real : static_cast<double>(tag_.integer);
  } else if (!ParseReal(tag_.text, value)) {
    FailAtValue("expected a number for group code " + std::to_string(tag_.code) + ", found " +
                Excerpt(tag_.text));
  }
  // A NaN or an infinity is no coordinate: it would poison every extent computed
  // from the drawing later on.
  if (!std::isfinite(value))
    FailAtValue("group code " + std::to_string(tag_.code) + " holds a number that is not finite");
  return value;
}

std::int64_t TagReader::ParsedInteger() const {
  if (tag_.typed && !tag_.typedReal) return tag_.integer;
  std::int64_t value = 0;
  if (!tag_.typed) {
    std::string_view s = WithoutPlus(TrimBlanks(tag_.text));
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (!s.empty() && error == std::errc() && end == s.data() + s.size()) return value;
  }
  // Some writers put "1.0" where an integer belongs; a whole number is unambiguous.
  double real = 0;
  bool isReal = tag_.typed ? (real = tag_.real, true) : ParseReal(tag_.text, real);
  if (isReal && std::isfinite(real) && real == std::trunc(real) && std::fabs(real) < 9.0e15)
    return static_cast<std::int64_t>(real);
  FailAtValue("expected an integer for group code " + std::to_string(tag_.code) + ", found " +
              (tag_.typed ? std::string(Text()) : Excerpt(tag_.text)));
}

int TagReader::Int() const {
  std::int64_t value = Integer();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    FailAtValue("integer " + std::to_string(value) + " for group code " +
                std::to_string(tag_.code) + " is out of range");
  return static_cast<int>(value);
}

std::string TagReader::Place(std::uint64_t position) const {
  return name_ + (binary_ ? ": byte offset " : ": line ") + std::to_string(position);
}

void TagReader::FailAt(std::uint64_t position, const std::string& what) const {
  throw ReadError(Place(position) + ": " + what);
}

void TagReader::FailAtTag(const std::string& what) const { FailAt(tag_.position, what); }
void TagReader::FailAtValue(const std::string& what) const { FailAt(tag_.valuePosition, what); }
void TagReader::FailAtEnd(const std::string& what) const { FailAt(EndPosition(), what); }

void TagReader::ContinueFrom(const TagReader& other, std::uint64_t lines) {
  const Tag& from = other.tag_;
  const auto at = reinterpret_cast<std::uintptr_t>(from.text.data());
  const auto storage = reinterpret_cast<std::uintptr_t>(from.storage.data());
  const bool inStorage = at >= storage && at - storage <= from.storage.size();
  tag_ = from;
  // A value gathered in the other reader's storage must not be viewed there.
  if (!from.text.empty() && inStorage)
    tag_.text = std::string_view(tag_.storage).substr(at - storage, from.text.size());
  Resume(other.BytesRead(), lines, tag_);
}

std::unique_ptr<TagReader> OpenTagReader(ByteInput& input, std::string name) {
  if (input.Peek(kBinarySentinel.size()) == kBinarySentinel)
    return MakeBinaryTagReader(input, std::move(name));
  return MakeAsciiTagReader(input, std::move(name));
}

}  // namespace dxf::reader
