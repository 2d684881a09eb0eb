/*
 * Prepares text for a terminal and works out the small choices that go with it: answer keys,
 * default file extensions and line breaks. Printable and EscapeControls both deal with control
 * characters, the first by replacing them and the second by spelling out their codes.
 * DescribeFilter and DefaultExtension read the same bar-separated string of descriptions and
 * patterns. The functions keep no state between calls, so their order is free.
 */
#include "platform/ui/TerminalText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "platform/Strings.h"

namespace platform::terminal {
namespace {

bool IsControl(char16_t unit) {
  return unit < 0x20 || unit == 0x7F || (unit >= 0x80 && unit <= 0x9F);
}

// Yields '\0' for anything but an ASCII letter or digit, which AssignKeys takes as no usable key.
char AsciiLower(char16_t unit) {
  if (unit >= u'A' && unit <= u'Z') return static_cast<char>(unit - u'A' + 'a');
  if ((unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9')) {
    return static_cast<char>(unit);
  }
  return '\0';
}

// Runs of spaces yield no empty words, so callers may take front() of each result.
std::vector<std::u16string_view> Words(std::u16string_view caption) {
  std::vector<std::u16string_view> words;
  std::size_t start = 0;
  while (start < caption.size()) {
    const std::size_t end = std::min(caption.find(u' ', start), caption.size());
    if (end > start) words.push_back(caption.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

}  // namespace

// Line ends come out as a single '\n', whether they were CR LF, a lone CR or LF. Tabs stay, and
// other control characters become '?'.
std::string Printable(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out.push_back(u'\n');
    } else if (unit == u'\n' || unit == u'\t') {
      out.push_back(unit);
    } else {
      out.push_back(IsControl(unit) ? u'?' : unit);
    }
  }
  return ToUtf8(out);
}

// Unlike Printable, this also escapes tabs and line ends, so the result stays on one line and
// shows which codes were there. A line feed comes out as \x0A.
std::string EscapeControls(std::string_view text) {
  const std::u16string units = FromFileName(text);
  std::string out;
  out.reserve(text.size());
  std::u16string run;
  char escaped[8];
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    // A low surrogate after a high one is half of an ordinary character and must not be escaped. A
    // lone one in this range stands for a raw byte: 0xDCE9 prints as \xE9.
    const bool paired = i > 0 && units[i - 1] >= 0xD800 && units[i - 1] <= 0xDBFF;
    if (unit >= 0xDC80 && unit <= 0xDCFF && !paired) {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", unit - 0xDC00);
    } else if (unit < 0x20 || unit == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", unit);
    } else if (unit >= 0x80 && unit <= 0x9F) {
      std::snprintf(escaped, sizeof escaped, "\\u%04X", unit);
    } else {
      // Ordinary units are gathered and converted together, because a surrogate pair split over
      // two conversions would lose its character.
      run.push_back(unit);
      continue;
    }
    out += ToUtf8(run);
    run.clear();
    out += escaped;
  }
  return out + ToUtf8(run);
}

// Earlier captions win a contested key. The letter after '&' is tried first, then the first
// letters of the words from last to first, then a digit. "Save" and "Save As" get 's' and 'a';
// "&Save" and "&Send" get 's' and '1', as a word that starts with '&' offers no letter.
std::vector<char> AssignKeys(const std::vector<std::u16string>& captions) {
  std::vector<char> keys(captions.size(), '\0');
  std::string taken;
  // On success the new key is the last character of taken, which is where the callers read it
  // back.
  auto take = [&](char key) {
    if (key == '\0' || taken.find(key) != std::string::npos) return false;
    taken.push_back(key);
    return true;
  };
  for (std::size_t i = 0; i < captions.size(); ++i) {
    const std::u16string_view caption = captions[i];
    const std::size_t amp = caption.find(u'&');
    if (amp != std::u16string_view::npos && amp + 1 < caption.size() &&
        take(AsciiLower(caption[amp + 1]))) {
      keys[i] = taken.back();
      continue;
    }
    std::vector<std::u16string_view> words = Words(caption);
    std::reverse(words.begin(), words.end());
    for (std::u16string_view word : words) {
      if (take(AsciiLower(word.front()))) {
        keys[i] = taken.back();
        break;
      }
    }
  }
  // Digits are handed out after the captions have had their turn, so they cannot displace a digit
  // a caption claimed. Once 1 to 9 are used up, the remaining entries stay '\0'.
  for (char& key : keys) {
    for (char digit = '1'; key == '\0' && digit <= '9'; ++digit) {
      if (take(digit)) key = digit;
    }
  }
  return keys;
}

// "Text|*.txt|All|*.*" becomes "Text (*.txt), All (*.*)". A description without a pattern stands
// alone.
std::string DescribeFilter(std::u16string_view filter) {
  std::string out;
  std::size_t start = 0;
  while (start <= filter.size() && !filter.empty()) {
    std::size_t bar = filter.find(u'|', start);
    const std::u16string_view description =
        filter.substr(start, (bar == std::u16string_view::npos ? filter.size() : bar) - start);
    std::u16string_view pattern;
    if (bar != std::u16string_view::npos) {
      const std::size_t next = filter.find(u'|', bar + 1);
      pattern = filter.substr(bar + 1,
                              (next == std::u16string_view::npos ? filter.size() : next) - bar - 1);
      // Moves on to the bar that closes the pattern, so the next round starts at the following
      // description.
      bar = next;
    }
    if (!out.empty()) out += ", ";
    out += Printable(description);
    if (!pattern.empty()) out += " (" + Printable(pattern) + ")";
    if (bar == std::u16string_view::npos) break;
    start = bar + 1;
  }
  return out;
}

// Looks at the first pattern of the first pair: "Text|*.txt;*.log" gives ".txt". Patterns such as
// "*.*" name no definite extension and give an empty string.
std::string DefaultExtension(std::u16string_view filter) {
  const std::size_t bar = filter.find(u'|');
  if (bar == std::u16string_view::npos) return {};
  std::u16string_view pattern = filter.substr(bar + 1);
  pattern = pattern.substr(0, std::min(pattern.find_first_of(u"|;"), pattern.size()));
  if (pattern.size() < 3 || pattern.substr(0, 2) != u"*.") return {};
  const std::u16string_view extension = pattern.substr(1);
  if (extension.find_first_of(u"*?") != std::u16string_view::npos) return {};
  return ToUtf8(std::u16string(extension));
}

// A name that already has some extension keeps it, even if it differs from the given one.
std::string WithExtension(const std::string& name, const std::string& extension) {
  if (extension.empty() || name.empty() || name.back() == '/') return name;
  if (!std::filesystem::path(name).filename().has_extension()) return name + extension;
  return name;
}

bool IsExistingFile(const std::string& name) {
  std::error_code error;
  // The error_code overload reports a failed lookup as false instead of throwing.
  return std::filesystem::exists(std::filesystem::path(name), error);
}

// Existing line breaks are kept, and a width of 0 turns wrapping off. With width 7, "one two
// three" becomes "one two" and "three": the second word ends exactly at column 7, the third would
// reach 13.
std::string Wrap(const std::string& text, std::size_t width) {
  if (width == 0) return text;
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    std::size_t column = 0;
    std::size_t at = 0;
    while (at < line.size()) {
      const std::size_t wordEnd = std::min(line.find(' ', at), line.size());
      const std::string word = line.substr(at, wordEnd - at);
      // Columns are counted in characters: UTF-8 continuation bytes take none.
      std::size_t columns = 0;
      for (unsigned char c : word) columns += (c & 0xC0) != 0x80;
      // A word wider than the whole line is left unbroken; requiring column > 0 avoids an empty
      // line before it.
      if (column > 0 && column + 1 + columns > width) {
        out += '\n';
        column = 0;
      } else if (at > 0) {
        out += ' ';
        ++column;
      }
      out += word;
      column += columns;
      at = wordEnd + 1;
    }
    if (end == text.size()) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace platform::terminal
