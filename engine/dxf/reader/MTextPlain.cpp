#include "engine/dxf/reader/MTextPlain.h"

namespace dxf::reader {

namespace {

bool TakesArgument(char code) {
  switch (code) {
    case 'f':
    case 'F':
    case 'H':
    case 'C':
    case 'c':
    case 'T':
    case 'Q':
    case 'W':
    case 'A':
    case 'p':
      return true;
    default:
      return false;
  }
}

// Finds the ';' that ends a code's argument. A search that found none is
// remembered, so that text full of unterminated codes is not searched to its
// end once per code, which would take time quadratic in its length.
class ArgumentEnds {
 public:
  explicit ArgumentEnds(std::string_view s) : s_(s) {}

  // The first ';' from `from` on.
  std::size_t Plain(std::size_t from) {
    if (from >= noPlainFrom_) return std::string_view::npos;
    std::size_t end = s_.find(';', from);
    if (end == std::string_view::npos) noPlainFrom_ = from;
    return end;
  }

  // The first ';' from `from` on that is not escaped: a stack may hold "\;".
  std::size_t Unescaped(std::size_t from) {
    if (from >= noUnescapedFrom_) return std::string_view::npos;
    for (std::size_t i = from; i < s_.size(); ++i) {
      if (s_[i] == '\\' && i + 1 < s_.size()) {
        ++i;
      } else if (s_[i] == ';') {
        return i;
      }
    }
    noUnescapedFrom_ = from;
    return std::string_view::npos;
  }

 private:
  std::string_view s_;
  std::size_t noPlainFrom_ = std::string_view::npos;
  std::size_t noUnescapedFrom_ = std::string_view::npos;
};

// "a^b", "a/b" and "a#b" all read "a/b"; a lone half (super- or subscript) reads
// as itself.
void AppendStack(std::string& out, std::string_view stack) {
  std::string top, bottom;
  std::string* side = &top;
  for (std::size_t i = 0; i < stack.size(); ++i) {
    char c = stack[i];
    if (c == '\\' && i + 1 < stack.size()) {
      *side += stack[++i];
    } else if (side == &top && (c == '^' || c == '/' || c == '#')) {
      side = &bottom;
    } else {
      *side += c;
    }
  }
  // "1^ 2" is how tolerances are stacked; the blank only aligns.
  if (!bottom.empty() && bottom.front() == ' ') bottom.erase(0, 1);
  out += top;
  if (!top.empty() && !bottom.empty()) out += '/';
  out += bottom;
}

}  // namespace

std::string MTextPlainText(std::string_view s) {
  ArgumentEnds ends(s);
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '{' || c == '}') {
      ++i;
      continue;
    }
    if (c == '^' && i + 1 < s.size()) {
      char next = s[i + 1];
      if (next == 'I' || next == ' ' || next == 'J') {
        out += next == 'I' ? "\t" : next == ' ' ? "^" : "\r\n";
        i += 2;
        continue;
      }
    }
    if (c != '\\' || i + 1 >= s.size()) {
      out += c;
      ++i;
      continue;
    }
    char code = s[i + 1];
    switch (code) {
      case 'P':
      case 'X':
      case 'N':
        out += "\r\n";
        i += 2;
        continue;
      case '~':
        out += "\u00A0";
        i += 2;
        continue;
      case '\\':
      case '{':
      case '}':
        out += code;
        i += 2;
        continue;
      case 'L':
      case 'l':
      case 'O':
      case 'o':
      case 'K':
      case 'k':
        i += 2;
        continue;
      case 'S': {
        std::size_t end = ends.Unescaped(i + 2);
        if (end == std::string_view::npos) break;
        AppendStack(out, s.substr(i + 2, end - i - 2));
        i = end + 1;
        continue;
      }
      default:
        if (TakesArgument(code)) {
          std::size_t end = ends.Plain(i + 2);
          // Without its ';' the code has no clear end; keep the text after it
          // rather than lose it.
          i = end == std::string_view::npos ? i + 2 : end + 1;
          continue;
        }
        break;
    }
    out += c;
    out += code;
    i += 2;
  }
  return out;
}

}  // namespace dxf::reader
