#include "engine/dxf/reader/AsciiTagReader.h"

#include <bit>
#include <charconv>
#include <cstdint>

#include "engine/dxf/reader/FindByte.h"
#include "engine/dxf/reader/GroupCodes.h"
#include "engine/dxf/reader/PlainNumbers.h"

namespace dxf::reader {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

class AsciiTagReader final : public TagReader {
 public:
  // `atStart`: the input stands at the start of the file, where a byte-order mark may be.
  AsciiTagReader(ByteInput& input, std::string name, bool atStart)
      : TagReader(std::move(name), false), input_(input) {
    if (atStart && input_.Peek(3) == "\xEF\xBB\xBF") input_.Skip(3);
    if (input_.whole()) {
      inPlace_ = InPlace::Text;
      in_ = &input_;
    }
  }

  std::string_view SplittableBytes() const override {
    return input_.whole() ? input_.All() : std::string_view();
  }
  std::unique_ptr<TagReader> ReaderOver(ByteInput& input) const override {
    return std::make_unique<AsciiTagReader>(input, name(), false);
  }
  std::uint64_t LinesRead() const override { return lineNumber_; }

 protected:
  // What the in-place form leaves.
  bool ReadTag(Tag& tag) override { return ReadTagByLines(tag); }

  std::uint64_t EndPosition() const override { return lineNumber_; }
  std::uint64_t BytesRead() const override { return input_.offset(); }
  void Resume(std::uint64_t offset, std::uint64_t lines, Tag& tag) override {
    input_.MoveToOffset(offset);
    lineNumber_ += lines;
    // A tag taken over ends with its value's line, which follows its code's.
    tag.valuePosition = lineNumber_;
    tag.position = lineNumber_ - 1;
  }

 private:
  // Everything but the common form, line by line.
  bool ReadTagByLines(Tag& tag) {
    if (input_.AtEnd()) return false;
    std::string_view line;
    input_.ReadUntil('\n', line, line_);
    ++lineNumber_;
    std::string_view codeText = Trimmed(line);
    if (codeText.empty()) {
      // Writers often leave blank lines after the last tag; a blank line anywhere
      // before more data is damage.
      std::uint64_t blankLine = lineNumber_;
      if (RestIsBlank()) return false;
      FailAt(blankLine, "empty line where a group code is expected");
    }
    int code = 0;
    auto [end, error] = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
    if (error != std::errc() || end != codeText.data() + codeText.size()) FailOnCode(codeText);
    if (code < 0 || code > kMaxGroupCode)
      FailAt(lineNumber_, "group code " + std::to_string(code) + " is out of range");

    tag.code = code;
    tag.position = lineNumber_;
    tag.text = {};
    if (input_.AtEnd())
      FailAt(lineNumber_, "file ends after group code " + std::to_string(code) + " (no value)");
    input_.ReadUntil('\n', tag.text, tag.storage);
    ++lineNumber_;
    if (!tag.text.empty() && tag.text.back() == '\r') tag.text.remove_suffix(1);
    tag.valuePosition = lineNumber_;
    return true;
  }

  bool RestIsBlank() {
    while (!input_.AtEnd()) {
      std::string_view line;
      input_.ReadUntil('\n', line, line_);
      ++lineNumber_;
      if (!Trimmed(line).empty()) return false;
    }
    return true;
  }

  [[noreturn]] void FailOnCode(std::string_view codeText) {
    if (lineNumber_ == 1) {
      // Say what the file is when it is plainly another kind of file.
      if (codeText.size() >= 6 && codeText.substr(0, 4) == "AC10")
        FailAt(1, "this is a DWG drawing, not DXF");
      FailAt(1, "not a DXF file: the first line is not a group code but " + Excerpt(codeText));
    }
    FailAt(lineNumber_, "group code is not a number: " + Excerpt(codeText));
  }

  ByteInput& input_;
  std::string line_;
};

}  // namespace

std::unique_ptr<TagReader> MakeAsciiTagReader(ByteInput& input, std::string name) {
  return std::make_unique<AsciiTagReader>(input, std::move(name), true);
}

}  // namespace dxf::reader
