#include "engine/dxf/reader/AsciiTagReader.h"

#include <charconv>
#include <cstring>

#include "engine/dxf/reader/GroupCodes.h"
#include "engine/dxf/reader/LineEnd.h"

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
  AsciiTagReader(ByteInput& input, std::string name)
      : TagReader(std::move(name), false), input_(input) {
    if (input_.Peek(3) == "\xEF\xBB\xBF") input_.Skip(3);
  }

 protected:
  bool ReadTag(Tag& tag) override {
    if (input_.whole() && ReadTagInPlace(tag)) return true;
    return ReadTagByLines(tag);
  }

  std::uint64_t EndPosition() const override { return lineNumber_; }
  std::uint64_t BytesRead() const override { return input_.offset(); }

 private:
  // The common form of a tag, read straight from the bytes in memory: a group code
  // of digits (right-justified with spaces, as many writers do), LF or CR LF, then
  // the value's line. False, with nothing consumed, for anything else (the end of
  // the input, blanks, a code out of range, a missing value), which
  // ReadTagByLines then reads or reports exactly as ever.
  bool ReadTagInPlace(Tag& tag) {
    const std::string_view rest = input_.Rest();
    const char* p = rest.data();
    const char* const end = p + rest.size();
    while (p != end && *p == ' ') ++p;
    const char* const digits = p;
    int code = 0;
    while (p != end && p - digits < 5 && static_cast<unsigned char>(*p - '0') < 10)
      code = code * 10 + (*p++ - '0');
    if (p == digits || p - digits > 4 || code > kMaxGroupCode) return false;
    if (p != end && *p == '\r') ++p;
    if (p == end || *p != '\n') return false;
    const char* const value = ++p;
    if (value == end) return false;
    const char* lineEnd = FindLineEnd(value, end);
    const char* const next = lineEnd != nullptr ? lineEnd + 1 : end;
    if (lineEnd == nullptr) lineEnd = end;
    if (lineEnd != value && lineEnd[-1] == '\r') --lineEnd;
    tag.code = code;
    tag.position = lineNumber_ + 1;
    tag.text = std::string_view(value, static_cast<std::size_t>(lineEnd - value));
    lineNumber_ += 2;
    tag.valuePosition = lineNumber_;
    input_.MoveTo(next);
    return true;
  }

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
  std::uint64_t lineNumber_ = 0;
};

}  // namespace

std::unique_ptr<TagReader> MakeAsciiTagReader(ByteInput& input, std::string name) {
  return std::make_unique<AsciiTagReader>(input, std::move(name));
}

}  // namespace dxf::reader
