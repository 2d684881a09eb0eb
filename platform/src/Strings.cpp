/*
 * Converts UTF-16 text to and from UTF-8, Windows-1252 and file-name bytes, and handles case.
 * Plain ASCII is widened or narrowed directly in the UTF-8 and ANSI functions; other text there
 * goes through ICU. File names take a separate, hand-written path, because ICU would replace
 * malformed bytes that must survive a round trip. No state is kept between calls.
 */
#include "platform/Strings.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <memory>
#include <stdexcept>

namespace platform {
namespace {

// Wraps the caller's characters without copying; false says that no terminator follows them. The
// result must not outlive the text.
icu::UnicodeString View(std::u16string_view text) {
  return icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size()));
}

std::u16string ToU16(const icu::UnicodeString& text) {
  return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

std::unique_ptr<UConverter, ConverterCloser> OpenAnsi() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> conv(ucnv_open("windows-1252", &status));
  if (U_FAILURE(status)) throw std::runtime_error("no windows-1252 converter");
  return conv;
}

}  // namespace

namespace {

// Plain ASCII is the same code units in UTF-8 and UTF-16, and most names of a drawing
// (layers above all, asked for again and again) are nothing else.
bool IsAscii(std::u16string_view text) {
  for (const char16_t c : text)
    if (c >= 0x80) return false;
  return true;
}

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

// An unpaired surrogate comes out as U+FFFD here, so a name from FromFileName must go back through
// ToFileName instead.
std::string ToUtf8(std::u16string_view text) {
  if (IsAscii(text)) return std::string(text.begin(), text.end());
  std::string out;
  View(text).toUTF8String(out);
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  if (IsAscii(text)) return std::u16string(text.begin(), text.end());
  return ToU16(icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))));
}

namespace {

// The length of the valid UTF-8 sequence at the start of `bytes` and its code point;
// 0 when it is not one (cut short, overlong, a surrogate, beyond U+10FFFF).
std::size_t DecodeUtf8(std::string_view bytes, char32_t& point) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // The lead byte is read before any length check, so the input must not be empty; the loop in
  // FromFileName ensures that.
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    point = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, point = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    point = (point << 6) | (byte(i) & 0x3F);
  }
  // Accepting an overlong form would change the name: C0 AF decodes to 0x2F and would be written
  // back as one byte. Likewise ED B2 80 decodes to U+DC80, which ToFileName takes for the single
  // byte 80.
  if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

void AppendUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (point >> 6)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

}  // namespace

std::u16string FromFileName(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    char32_t point = 0;
    const std::size_t length = DecodeUtf8(bytes, point);
    if (length == 0) {
      // Only one byte is consumed, so decoding resumes at the very next one. ASCII always decodes,
      // hence the result lies in U+DC80 to U+DCFF; FF gives U+DCFF.
      out.push_back(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[0])));
      bytes.remove_prefix(1);
      continue;
    }
    if (point >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600, which splits into D83D and DE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(point));
    }
    bytes.remove_prefix(length);
  }
  return out;
}

std::string ToFileName(std::u16string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t unit = name[i];
    // Pairs are tested first, because the low half of a real pair can also lie in DC80 to DCFF and
    // would otherwise be taken for a kept byte.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 &&
        name[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                          (static_cast<char32_t>(name[i + 1]) - 0xDC00));
      ++i;
    } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
      out.push_back(static_cast<char>(unit - 0xDC00));
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      // Any other lone surrogate stands for no byte and has no valid UTF-8 form, so it becomes the
      // replacement character.
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

// Windows-1252 is ASCII below 0x80, and the names the "A" registry calls pass nearly
// always are: those need no converter opened.
std::string ToAnsi(std::u16string_view text) {
  if (IsAscii(text)) return std::string(text.begin(), text.end());
  auto conv = OpenAnsi();
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setSubstChars(conv.get(), "?", 1, &status);
  // ICU functions do nothing when handed a failure status, so it is cleared before the conversion.
  status = U_ZERO_ERROR;
  // Windows-1252 needs at most one byte per UTF-16 unit, so this leaves ample room; the resize
  // below trims it to the length ICU reports.
  std::string out(text.size() * 2 + 4, '\0');
  int32_t n = ucnv_fromUChars(conv.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                              static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) throw std::runtime_error("conversion to windows-1252 failed");
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::u16string FromAnsi(std::string_view text) {
  if (IsAscii(text)) return std::u16string(text.begin(), text.end());
  auto conv = OpenAnsi();
  UErrorCode status = U_ZERO_ERROR;
  std::u16string out(text.size() + 4, u'\0');
  int32_t n = ucnv_toUChars(conv.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                            static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) throw std::runtime_error("conversion from windows-1252 failed");
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::u16string ToLower(std::u16string_view text) {
  icu::UnicodeString copy(text.data(), static_cast<int32_t>(text.size()));
  copy.toLower(icu::Locale::getRoot());
  return ToU16(copy);
}

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  // Full case folding can match strings of different lengths, such as "STRASSE" and "Straße",
  // which ToLower would leave different.
  return View(a).caseCompare(View(b), U_FOLD_CASE_DEFAULT) == 0;
}

}  // namespace platform
