#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/dxf/reader/ByteInput.h"
#include "engine/dxf/reader/FindByte.h"
#include "engine/dxf/reader/GroupCodes.h"
#include "engine/dxf/reader/PlainNumbers.h"

namespace dxf::reader {

// One group code and its value.
struct Tag {
  int code = 0;
  // The value as written, before any decoding: the line of a text file (without its
  // line end), the string of a binary file, or a binary chunk as hex digits.
  // Empty for the numbers of a binary file, which arrive typed. It views the input
  // where it can, else `storage`; valid until the next tag.
  std::string_view text;
  std::string storage;
  bool typed = false;
  bool typedReal = false;
  double real = 0;
  std::int64_t integer = 0;
  // Line of the group code (text) or byte offset of the tag (binary); the value's
  // own line or offset, for errors about the value.
  std::uint64_t position = 0;
  std::uint64_t valuePosition = 0;
};

// Pulls tags from a drawing one at a time; the current one stays valid until the
// next call. Errors name the file and the line or byte offset.
class TagReader {
 public:
  virtual ~TagReader() = default;

  // Moves to the next tag, passing over comments; false at the end of the input.
  bool Next() {
    do {
      if (!ReadOne()) return false;
    } while (tag_.code == kCommentCode);
    return true;
  }
  const Tag& tag() const { return tag_; }
  int code() const { return tag_.code; }
  bool binary() const { return binary_; }
  const std::string& name() const { return name_; }

  // The value as text: raw bytes of a string, or a typed number written out.
  std::string_view Text() const { return tag_.typed ? TypedText() : tag_.text; }
  bool IsMarker(std::string_view marker) const { return tag_.code == 0 && Text() == marker; }
  // The value as a finite number, or a ReadError at the value.
  double Real() const {
    double value;
    if (!tag_.typed) {
      if (PlainDecimal(tag_.text, value)) return value;
    } else if (tag_.typedReal && std::isfinite(tag_.real)) {
      return tag_.real;
    }
    return ParsedReal();
  }
  std::int64_t Integer() const {
    if (tag_.typed && !tag_.typedReal) return tag_.integer;
    std::int64_t value;
    if (!tag_.typed && PlainInteger(tag_.text, value)) return value;
    return ParsedInteger();
  }
  int Int() const;

  [[noreturn]] void FailAtTag(const std::string& what) const;
  [[noreturn]] void FailAtValue(const std::string& what) const;
  [[noreturn]] void FailAtEnd(const std::string& what) const;
  // Bytes of the input consumed so far, for estimates.
  virtual std::uint64_t BytesRead() const = 0;
  // "FILE: line N" or "FILE: byte offset N" for the current tag.
  std::string PlaceOfTag() const { return Place(tag_.position); }

  // For reading stretches of one drawing side by side. The whole input, when it is in
  // memory and a tag can be told from its bytes anywhere in it (text, or binary with
  // two-byte group codes); else empty.
  virtual std::string_view SplittableBytes() const = 0;
  // A reader of the same form over `input`, which holds the same bytes and stands at
  // the start of a tag; its lines count from there.
  virtual std::unique_ptr<TagReader> ReaderOver(ByteInput& input) const = 0;
  // Lines read so far (text); 0 for binary.
  virtual std::uint64_t LinesRead() const = 0;
  // Goes on from where `other`, a reader from ReaderOver, stands, as if this reader
  // had read what it did: its current tag becomes this one's, `lines` further on.
  void ContinueFrom(const TagReader& other, std::uint64_t lines);

 protected:
  TagReader(std::string name, bool binary) : name_(std::move(name)), binary_(binary) {}
  // Every tag that the in-place forms below do not take.
  virtual bool ReadTag(Tag& tag) = 0;
  // Where the input ended: the last line, or the size in bytes.
  virtual std::uint64_t EndPosition() const = 0;
  // Moves the input to `offset`, `lines` further on, and gives `tag` its place there.
  virtual void Resume(std::uint64_t offset, std::uint64_t lines, Tag& tag) = 0;
  std::string Place(std::uint64_t position) const;
  [[noreturn]] void FailAt(std::uint64_t position, const std::string& what) const;

  // The common tags, read straight from the bytes in memory here, without a call, when
  // all of the input is in memory (ByteInput::whole()); the readers choose the form.
  enum class InPlace : std::uint8_t { None, Text, Binary };
  InPlace inPlace_ = InPlace::None;
  ByteInput* in_ = nullptr;                // what the in-place forms read
  std::uint64_t lineNumber_ = 0;           // text: lines read
  bool twoByteCodes_ = true;               // binary: R13 and later
  const ValueType* valueTypes_ = nullptr;  // binary: by group code
  std::uint64_t valueStart_ = 0;           // binary: offset of the latest value

 private:
  bool ReadOne() {
    if (inPlace_ == InPlace::Text) {
      if (TextTagInPlace(tag_)) return true;
    } else if (inPlace_ == InPlace::Binary) {
      if (BinaryTagInPlace(tag_)) return true;
    }
    return ReadTag(tag_);
  }

  // A group code of up to four digits, right-justified with spaces as many writers do,
  // LF or CR LF, then the value's line. False, with nothing consumed, for anything else
  // (blanks, a code out of range, the last few bytes of the input), which ReadTag then
  // reads or reports exactly as ever.
  bool TextTagInPlace(Tag& tag) {
    const std::string_view rest = in_->Rest();
    const char* p = rest.data();
    const char* const end = p + rest.size();
    // The code's line is taken as one word; room for it and its line end.
    if (end - p < 16) return false;
    std::uint64_t word = LoadWord(p);
    const std::uint64_t nonSpace = word ^ 0x2020202020202020u;
    if (nonSpace == 0) return false;
    const unsigned spaces = static_cast<unsigned>(std::countr_zero(nonSpace)) / 8;
    word >>= 8 * spaces;  // the bytes shifted in are no digits
    p += spaces;
    const unsigned digits = LeadingDigits(word);
    if (digits == 0 || digits > 4) return false;
    const int code = static_cast<int>(DigitsValue(word, digits));
    p += digits;
    if (*p == '\r') ++p;
    if (*p != '\n' || code > kMaxGroupCode) return false;
    const char* const value = p + 1;
    // The bytes a little ahead are asked for now; the hardware's own prefetch stops at
    // the end of each page of the mapped file.
    __builtin_prefetch(value + 2048);
    const char* lineEnd = FindByte(value, end, '\n');
    const char* const next = lineEnd != nullptr ? lineEnd + 1 : end;
    if (lineEnd == nullptr) lineEnd = end;
    if (lineEnd != value && lineEnd[-1] == '\r') --lineEnd;
    tag.code = code;
    tag.position = lineNumber_ + 1;
    tag.text = std::string_view(value, static_cast<std::size_t>(lineEnd - value));
    lineNumber_ += 2;
    tag.valuePosition = lineNumber_;
    in_->MoveTo(next);
    return true;
  }

  template <class T>
  static T Load(const char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
  }

  // A group code and a number, or a string whose end is in the input. False, with
  // nothing consumed, for anything else (a binary chunk, a code out of range, the last
  // few bytes of the input), which ReadTag then reads or reports exactly as ever.
  bool BinaryTagInPlace(Tag& tag) {
    const std::string_view rest = in_->Rest();
    const char* p = rest.data();
    const char* const end = p + rest.size();
    // Room for the longest code and the widest number.
    if (end - p < 16) return false;
    int code;
    if (twoByteCodes_) {
      code = Load<std::uint16_t>(p);
      p += 2;
    } else if (static_cast<unsigned char>(*p) != 255) {
      code = static_cast<unsigned char>(*p);
      p += 1;
    } else {
      code = Load<std::uint16_t>(p + 1);
      p += 3;
    }
    if (code > kMaxGroupCode) return false;
    const char* const value = p;
    const ValueType type = valueTypes_[code];
    switch (type) {
      case ValueType::Double:
        tag.real = Load<double>(p);
        p += 8;
        break;
      case ValueType::Int16:
        tag.integer = Load<std::int16_t>(p);
        p += 2;
        break;
      case ValueType::Int32:
        tag.integer = Load<std::int32_t>(p);
        p += 4;
        break;
      case ValueType::Int64:
        tag.integer = Load<std::int64_t>(p);
        p += 8;
        break;
      case ValueType::Bool:
        tag.integer = static_cast<unsigned char>(*p);
        p += 1;
        break;
      case ValueType::String: {
        const char* const nul = FindByte(p, end, '\0');
        if (nul == nullptr) return false;
        tag.text = std::string_view(p, static_cast<std::size_t>(nul - p));
        p = nul + 1;
        break;
      }
      case ValueType::Chunk:
        return false;
    }
    tag.position = in_->offset();
    tag.code = code;
    tag.valuePosition = valueStart_ =
        tag.position + static_cast<std::uint64_t>(value - rest.data());
    tag.typed = type != ValueType::String;
    tag.typedReal = type == ValueType::Double;
    if (tag.typed) tag.text = {};
    in_->MoveTo(p);
    return true;
  }

  std::string_view TypedText() const;
  double ParsedReal() const;
  std::int64_t ParsedInteger() const;

  std::string name_;
  bool binary_;
  Tag tag_;
  mutable std::string scratch_;
};

// A tag reader for text or binary DXF, chosen by the binary sentinel.
std::unique_ptr<TagReader> OpenTagReader(ByteInput& input, std::string name);

// Shows a value in an error message: printable, and cut when long.
std::string Excerpt(std::string_view value);

}  // namespace dxf::reader
