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
      : TagReader(std::move(name), true), input_(input) {
    input_.Skip(kBinarySentinel.size());
    SetUp(UsesTwoByteCodes(input_));
  }
  // A reader of the same form from the tag where `input` stands.
  BinaryTagReader(ByteInput& input, const BinaryTagReader& like)
      : TagReader(like.name(), true), input_(input) {
    SetUp(like.twoByteCodes_);
  }

  // Drawings with one-byte codes (R12 and before) are rare in binary: only the
  // two-byte form is read in parts.
  std::string_view SplittableBytes() const override {
    return input_.whole() && twoByteCodes_ ? input_.All() : std::string_view();
  }
  std::unique_ptr<TagReader> ReaderOver(ByteInput& input) const override {
    return std::make_unique<BinaryTagReader>(input, *this);
  }
  std::uint64_t LinesRead() const override { return 0; }

 protected:
  // What the in-place form leaves.
  bool ReadTag(Tag& tag) override { return ReadTagByParts(tag); }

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

  void SetUp(bool twoByteCodes) {
    twoByteCodes_ = twoByteCodes;
    valueTypes_ = ValueTypes().data();
    if (input_.whole()) {
      inPlace_ = InPlace::Binary;
      in_ = &input_;
    }
  }

  // Everything but the common tags, piece by piece.
  bool ReadTagByParts(Tag& tag) {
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
};

}  // namespace

std::unique_ptr<TagReader> MakeBinaryTagReader(ByteInput& input, std::string name) {
  return std::make_unique<BinaryTagReader>(input, std::move(name));
}

}  // namespace dxf::reader
