#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/dxf/reader/ByteInput.h"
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
      if (!ReadTag(tag_)) return false;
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
  virtual bool ReadTag(Tag& tag) = 0;
  // Where the input ended: the last line, or the size in bytes.
  virtual std::uint64_t EndPosition() const = 0;
  // Moves the input to `offset`, `lines` further on, and gives `tag` its place there.
  virtual void Resume(std::uint64_t offset, std::uint64_t lines, Tag& tag) = 0;
  std::string Place(std::uint64_t position) const;
  [[noreturn]] void FailAt(std::uint64_t position, const std::string& what) const;

 private:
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
