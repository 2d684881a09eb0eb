#include "engine/dxf/reader/BinaryTagReader.h"

#include <array>
#include <bit>
#include <cstring>

#include "engine/dxf/reader/FindByte.h"
#include "engine/dxf/reader/GroupCodes.h"

namespace dxf::reader {

namespace {

static_assert(std::endian::native == std::endian::little,
              "binary DXF values are little-endian and read as such");

// R12 and older write one-byte group codes, R13 and later two-byte ones. The
// first tag of a drawing is (0, "SECTION"), which tells them apart: its second
// byte is the 'S' of the value or the high byte of a two-byte zero.
bool UsesTwoByteCodes(ByteInput& input) {
  std::string_view head = input.Peek(2);
  if (head.size() == 2 && head[0] == '\0') return head[1] == '\0';
  // Something else comes first (a comment, say): look for the version instead.
  std::string_view start = input.Peek(1024);
  std::size_t at = start.find(std::string_view("$ACADVER\0", 9));
  if (at == std::string_view::npos) return false;
  std::string_view after = start.substr(at + 9);
  return after.size() >= 3 && after[0] == 1 && after[1] == 0 && after[2] == 'A';
}

class BinaryTagReader final : public TagReader {
 public:
  BinaryTagReader(ByteInput& input, std::string name)
      : TagReader(std::move(name), true), input_(input), valueTypes_(ValueTypes().data()) {
    input_.Skip(kBinarySentinel.size());
    twoByteCodes_ = UsesTwoByteCodes(input_);
  }
  // A reader of the same form from the tag where `input` stands.
  BinaryTagReader(ByteInput& input, const BinaryTagReader& like)
      : TagReader(like.name(), true),
        input_(input),
        valueTypes_(like.valueTypes_),
        twoByteCodes_(like.twoByteCodes_) {}

  // Drawings with one-byte codes (R12 and before) are rare in binary: only the
  // two-byte form is read in parts.
  std::string_view SplittableBytes() const override {
    return whole_ && twoByteCodes_ ? input_.All() : std::string_view();
  }
  std::unique_ptr<TagReader> ReaderOver(ByteInput& input) const override {
    return std::make_unique<BinaryTagReader>(input, *this);
  }
  std::uint64_t LinesRead() const override { return 0; }

 protected:
  bool ReadTag(Tag& tag) override {
    if (whole_ && ReadTagInPlace(tag)) return true;
    return ReadTagByParts(tag);
  }

  std::uint64_t EndPosition() const override { return input_.offset(); }
  std::uint64_t BytesRead() const override { return input_.offset(); }
  // Offsets are counted from the start of the file by every reader over it.
  void Resume(std::uint64_t offset, std::uint64_t, Tag& tag) override {
    input_.MoveToOffset(offset);
    valueStart_ = tag.valuePosition;
  }

 private:
  static const std::array<ValueType, kMaxGroupCode + 1>& ValueTypes() {
    static const std::array<ValueType, kMaxGroupCode + 1> types = [] {
      std::array<ValueType, kMaxGroupCode + 1> table{};
      for (int code = 0; code <= kMaxGroupCode; ++code)
        table[static_cast<std::size_t>(code)] = ValueTypeOf(code);
      return table;
    }();
    return types;
  }

  template <class T>
  static T Load(const char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
  }

  // The common tag, read straight from the bytes in memory: a group code and a
  // number, or a string whose end is in the input. False, with nothing consumed, for
  // anything else (a binary chunk, a code out of range, the last few bytes of the
  // input), which ReadTagByParts then reads or reports exactly as ever.
  bool ReadTagInPlace(Tag& tag) {
    const std::string_view rest = input_.Rest();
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
    switch (valueTypes_[code]) {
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
    const ValueType type = valueTypes_[code];
    tag.position = input_.offset();
    tag.code = code;
    tag.valuePosition = valueStart_ =
        tag.position + static_cast<std::uint64_t>(value - rest.data());
    tag.typed = type != ValueType::String;
    tag.typedReal = type == ValueType::Double;
    if (tag.typed) tag.text = {};
    input_.MoveTo(p);
    return true;
  }

  // Everything else, piece by piece; kept out of line so that the common path stays
  // small.
  [[gnu::noinline]] bool ReadTagByParts(Tag& tag) {
    if (input_.AtEnd()) return false;
    tag.position = input_.offset();
    int code = twoByteCodes_ ? ReadCode16() : ReadCode8();
    if (code > kMaxGroupCode)
      FailAt(tag.position, "group code " + std::to_string(code) + " is out of range");
    tag.code = code;
    tag.valuePosition = valueStart_ = input_.offset();
    tag.text = {};
    tag.typed = true;
    tag.typedReal = false;
    switch (ValueTypeOf(code)) {
      case ValueType::Double:
        tag.real = Fixed<double>(code);
        tag.typedReal = true;
        break;
      case ValueType::Int16:
        tag.integer = Fixed<std::int16_t>(code);
        break;
      case ValueType::Int32:
        tag.integer = Fixed<std::int32_t>(code);
        break;
      case ValueType::Int64:
        tag.integer = Fixed<std::int64_t>(code);
        break;
      case ValueType::Bool:
        tag.integer = Fixed<std::uint8_t>(code);
        break;
      case ValueType::Chunk:
        tag.storage.clear();
        ReadChunk(code, tag.storage);
        tag.text = tag.storage;
        tag.typed = false;
        break;
      case ValueType::String:
        if (!input_.ReadUntil('\0', tag.text, tag.storage)) FailInValue(code);
        tag.typed = false;
        break;
    }
    return true;
  }

  int ReadCode8() {
    std::uint8_t code = 0;
    if (!input_.Read(&code, 1)) FailAt(input_.offset(), "file ends inside a group code");
    if (code != 255) return code;
    return ReadCode16();
  }

  int ReadCode16() {
    std::uint16_t code = 0;
    if (!input_.Read(&code, 2)) FailAt(input_.offset(), "file ends inside a group code");
    return code;
  }

  template <class T>
  T Fixed(int code) {
    T value{};
    if (!input_.Read(&value, sizeof value)) FailInValue(code);
    return value;
  }

  // Binary chunks are written as hex digits in text files; giving them the same
  // form here keeps one path for both.
  void ReadChunk(int code, std::string& out) {
    std::uint8_t length = Fixed<std::uint8_t>(code);
    char bytes[255];
    if (!input_.Read(bytes, length)) FailInValue(code);
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::uint8_t i = 0; i < length; ++i) {
      unsigned char b = static_cast<unsigned char>(bytes[i]);
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }

  [[noreturn]] void FailInValue(int code) {
    FailAt(valueStart_, "file ends inside the value of group code " + std::to_string(code));
  }

  ByteInput& input_;
  const bool whole_ = input_.whole();  // read in place
  const ValueType* valueTypes_;        // by group code
  bool twoByteCodes_ = true;
  std::uint64_t valueStart_ = 0;
};

}  // namespace

std::unique_ptr<TagReader> MakeBinaryTagReader(ByteInput& input, std::string name) {
  return std::make_unique<BinaryTagReader>(input, std::move(name));
}

}  // namespace dxf::reader
