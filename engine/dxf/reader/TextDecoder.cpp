/*
 * Turns raw value bytes into UTF-8 in two stages: the bytes are decoded, with pure ASCII copied as
 * it stands, and then \U+ and \M+ escapes are resolved in the decoded text if it holds a
 * backslash. Configure records the encoding; the first value that is not ASCII prepares its
 * converter, and later values may bypass ICU through a byte table or a UTF-8 check. Conversions
 * and escapes add to one count of replacements, which the ICU callback reaches through a pointer
 * to the member.
 */
#include "engine/dxf/reader/TextDecoder.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <utility>

#include "engine/dxf/reader/CodepageNames.h"
#include "engine/dxf/reader/JohabDecoder.h"

namespace dxf::reader {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr int kJohabIndex = 4;  // \M+4: Johab, which ICU does not ship

// ICU's own substitute for a single-byte code page is U+001A, a control
// character that would slip into names and texts unnoticed.
void SubstituteReplacementCharacter(const void* context, UConverterToUnicodeArgs* args, const char*,
                                    int32_t, UConverterCallbackReason reason, UErrorCode* error) {
  // Reasons past UCNV_IRREGULAR (reset, close, clone) are notices about the converter, not bad
  // bytes. Convert resets before each value, so counting them would inflate the total.
  if (reason > UCNV_IRREGULAR) return;
  static const UChar kSubstitute = 0xFFFD;
  *error = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &kSubstitute, 1, 0, error);
  // The context is the address of replacements_, handed over in Open; ICU passes it back as const,
  // hence the cast.
  ++*static_cast<std::size_t*>(const_cast<void*>(context));
}

bool IsAscii(std::string_view s) {
  // Eight bytes at a time: most values are short, but the texts are not.
  const char* p = s.data();
  std::size_t n = s.size();
  // Gathers the bits of all bytes by OR, so one high bit anywhere survives to the final test. The
  // tail bytes land in the lowest byte of the word, which the same mask covers.
  std::uint64_t seen = 0;
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    seen |= word;
  }
  for (; n > 0; ++p, --n) seen |= static_cast<unsigned char>(*p);
  return (seen & 0x8080808080808080u) == 0;
}

// Well-formed UTF-8 as Unicode defines it: shortest forms only, no surrogates,
// nothing beyond U+10FFFF. The converter passes such bytes through unchanged.
bool IsWellFormedUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* const end = p + s.size();
  auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
  while (p != end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    std::size_t length = 0;
    // Narrowed after four lead bytes: E0 needs A0 or more and F0 needs 90 or more, or a shorter
    // form would exist; ED stops at 9F, before the surrogates; F4 stops at 8F, which ends at
    // U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // The length test must come first: it keeps p[1] and the loop below from reading past the end
    // of a truncated sequence.
    if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high) return false;
    for (std::size_t i = 2; i < length; ++i)
      if (!continuation(p[i])) return false;
    p += length;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hex digits at `at`, or -1.
int Hex4(std::string_view s, std::size_t at) {
  if (at + 4 > s.size()) return -1;
  int value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    int digit = HexValue(s[at + i]);
    if (digit < 0) return -1;
    // "20AC" goes 2, 32, 522, 8364, which is 0x20AC. Four digits give at most 0xFFFF, so -1 cannot
    // be mistaken for a value.
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

// All four characters after "AC" must be read as the number: "AC1021" passes, "AC1018" is too low,
// and "AC102x" fails because parsing stops early.
bool IsUtf8Version(std::string_view version) {
  if (version.size() != 6 || version.substr(0, 2) != "AC") return false;
  int number = 0;
  auto [end, error] = std::from_chars(version.data() + 2, version.data() + 6, number);
  return error == std::errc() && end == version.data() + 6 && number >= 1021;
}

// Writes whatever it is given, surrogates included, so Convert and ResolveEscapes replace lone
// surrogates before calling. U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void TextDecoder::ConverterDeleter::operator()(UConverter* converter) const {
  ucnv_close(converter);
}

TextDecoder::TextDecoder() = default;
TextDecoder::~TextDecoder() = default;

TextDecoder::Converter TextDecoder::Open(const std::string& icuName) {
  UErrorCode error = U_ZERO_ERROR;
  // Owned from the start, so the converter is closed on every way out. It keeps the address of
  // replacements_ and so must not outlive this object.
  Converter converter(ucnv_open(icuName.c_str(), &error));
  if (U_FAILURE(error)) return nullptr;
  ucnv_setToUCallBack(converter.get(), SubstituteReplacementCharacter, &replacements_, nullptr,
                      nullptr, &error);
  return converter;
}

void TextDecoder::ConfigureLike(const TextDecoder& other) {
  // Replays the settings instead of sharing converters, since an ICU converter carries conversion
  // state and cannot serve two threads at once. If `other` was never configured, nothing is
  // changed here.
  if (other.configured_) Configure(other.configuredVersion_, other.configuredCodepage_);
}

bool TextDecoder::Configure(std::string_view version, std::string_view codepage) {
  configured_ = true;
  configuredVersion_ = version;
  configuredCodepage_ = codepage;
  utf8_ = IsUtf8Version(version);
  mainIsJohab_ = false;
  // Dropping the converter and clearing mainPrepared_ makes the next DecodeMain work out the
  // shortcut anew, so a table from an earlier code page is not used. The converters for Korean and
  // for \M+ escapes do not depend on the code page and stay.
  main_ = nullptr;
  mainName_.clear();
  mainPrepared_ = false;
  // The version wins: from AC1021 on, the code page is not looked at.
  if (utf8_) {
    mainName_ = "UTF-8";
    return true;
  }
  std::optional<std::string> name = IcuNameOfCodepage(codepage.empty() ? "ANSI_1252" : codepage);
  if (name == "johab") {
    mainIsJohab_ = true;
    return true;
  }
  // Opened now all the same: whether ICU knows the code page is the answer.
  Converter chosen = name ? Open(*name) : nullptr;
  bool known = chosen != nullptr;
  if (known) {
    // mainName_ stays empty here, which tells PrepareMain to keep this converter.
    main_ = std::move(chosen);
  } else {
    mainName_ = "windows-1252";
  }
  return known;
}

void TextDecoder::PrepareMain() {
  if (mainPrepared_) return;
  mainPrepared_ = true;
  // If this open fails, main_ is null and Convert falls back to keeping ASCII alone; mainPrepared_
  // is already set, so it is not tried again for each value.
  if (!mainName_.empty()) main_ = Open(std::exchange(mainName_, std::string()));
  PrepareShortcut();
}

void TextDecoder::PrepareShortcut() {
  shortcut_ = Shortcut::None;
  if (mainIsJohab_ || main_ == nullptr) return;
  const UConverterType type = ucnv_getType(main_.get());
  if (type == UCNV_UTF8) {
    shortcut_ = Shortcut::Utf8;
    return;
  }
  // A single-byte code page maps each byte on its own, so the converter's answer for
  // each byte, asked once, decodes any text of it (even the ASCII bytes of a text that
  // is not all ASCII: IBM code pages move some control characters). The count of
  // replacements is kept as it was: asking is no decoding.
  if (type != UCNV_SBCS && type != UCNV_LATIN_1) return;
  const std::size_t replacements = replacements_;
  for (int byte = 0; byte <= 0xFF; ++byte) {
    const char raw = static_cast<char>(byte);
    const std::size_t before = replacements_;
    const std::string utf8 = Convert(main_.get(), std::string_view(&raw, 1));
    ByteText& entry = byteTexts_[static_cast<std::size_t>(byte)];
    // The callback raises the count for a byte the code page does not define, so a changed count
    // marks it as invalid.
    entry.invalid = replacements_ != before;
    // An entry must be one to four bytes, and exactly U+FFFD if invalid. One byte that does not
    // fit gives up the whole table; shortcut_ is still None, so texts go through the converter.
    if ((entry.invalid && utf8 != "\uFFFD") || utf8.empty() || utf8.size() > sizeof entry.utf8) {
      replacements_ = replacements;
      return;
    }
    std::memcpy(entry.utf8, utf8.data(), utf8.size());
    // Kept apart from the bytes because byte 0 can decode to a NUL, so a terminator could not mark
    // the end.
    entry.length = static_cast<std::uint8_t>(utf8.size());
  }
  replacements_ = replacements;
  shortcut_ = Shortcut::SingleByte;
}

std::string TextDecoder::Convert(UConverter* converter, std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  if (converter == nullptr) {
    // No converter at all (ICU without its data): keep what is plain ASCII.
    for (char c : bytes) {
      if (static_cast<unsigned char>(c) < 0x80) {
        out += c;
      } else {
        out += "\uFFFD";
        ++replacements_;
      }
    }
    return out;
  }
  // Through a small buffer, so that a value of any length converts without a
  // buffer sized after it; a surrogate pair cut by the buffer's end is carried.
  ucnv_resetToUnicode(converter);
  const char* source = bytes.data();
  const char* const limit = source + bytes.size();
  UChar units[4096];
  char16_t carried = 0;
  for (;;) {
    UChar* target = units;
    UErrorCode error = U_ZERO_ERROR;
    // The flush argument is true because the whole value is given: a multibyte character cut off
    // at its end is reported now, not held over. `source` moves on, so the next round resumes
    // where the full buffer stopped it.
    ucnv_toUnicode(converter, &target, units + std::size(units), &source, limit, nullptr, true,
                   &error);
    // U_FAILURE is also true for a full buffer, which just means another round.
    bool more = error == U_BUFFER_OVERFLOW_ERROR;
    if (U_FAILURE(error) && !more) {
      out += "\uFFFD";
      ++replacements_;
      break;
    }
    for (const UChar* unit = units; unit != target; ++unit) {
      char16_t u = static_cast<char16_t>(*unit);
      if (carried != 0) {
        if (u >= 0xDC00 && u <= 0xDFFF) {
          // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
          AppendUtf8(out,
                     0x10000 + ((static_cast<char32_t>(carried) - 0xD800) << 10) + (u - 0xDC00));
          carried = 0;
          continue;
        }
        // The held high surrogate had no partner. The current unit is not used up by this and is
        // judged on its own below.
        AppendUtf8(out, kReplacement);
        ++replacements_;
        carried = 0;
      }
      if (u >= 0xD800 && u <= 0xDBFF) {
        carried = u;
      } else if (u >= 0xDC00 && u <= 0xDFFF) {
        AppendUtf8(out, kReplacement);
        ++replacements_;
      } else {
        AppendUtf8(out, u);
      }
    }
    if (!more) break;
  }
  if (carried != 0) {
    AppendUtf8(out, kReplacement);
    ++replacements_;
  }
  return out;
}

std::string TextDecoder::DecodeMain(std::string_view bytes) {
  PrepareMain();
  // Ill-formed UTF-8 falls through to Convert, which puts in and counts the replacements.
  if (shortcut_ == Shortcut::Utf8 && IsWellFormedUtf8(bytes)) return std::string(bytes);
  if (shortcut_ == Shortcut::SingleByte) {
    // Each byte's text is copied whole, four bytes, and the end moves by its length.
    std::string out(bytes.size() * sizeof(ByteText::utf8), '\0');
    // Four bytes of room per input byte keep the full-width copies inside the string. For "a" and
    // E9 in windows-1252 there are 8 bytes; the copies start at 0 and 1, `to` ends at 3, and the
    // resize cuts the rest.
    char* to = out.data();
    for (char c : bytes) {
      const ByteText& entry = byteTexts_[static_cast<unsigned char>(c)];
      std::memcpy(to, entry.utf8, sizeof entry.utf8);
      to += entry.length;
      replacements_ += entry.invalid ? 1 : 0;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
  }
  return mainIsJohab_ ? DecodeJohab(bytes) : Convert(main_.get(), bytes);
}

std::string TextDecoder::DecodeJohab(std::string_view bytes) {
  if (!korean_) korean_ = Open("windows-949");
  return dxf::reader::DecodeJohab(
      bytes, [this](std::string_view euc) { return Convert(korean_.get(), euc); }, replacements_);
}

std::string TextDecoder::Decode(std::string_view raw, Escapes escapes) {
  std::string text = IsAscii(raw) ? std::string(raw) : DecodeMain(raw);
  // Searched after decoding, not before: in code pages such as Shift-JIS, 0x5C can be the second
  // byte of a character, as in 95 5C, and is no backslash there.
  if (text.find('\\') == std::string::npos) return text;
  return ResolveEscapes(text, escapes);
}

void TextDecoder::DecodeInto(std::string_view raw, std::string& out) {
  if (IsAscii(raw) && raw.find('\\') == std::string_view::npos) {
    out.assign(raw);
    return;
  }
  out = Decode(raw);
}

UConverter* TextDecoder::MultibyteConverter(int index) {
  auto found = multibyte_.find(index);
  if (found != multibyte_.end()) return found->second.get();
  std::optional<std::string> name = IcuNameOfMultibyteIndex(index);
  Converter converter = name ? Open(*name) : nullptr;
  UConverter* raw = converter.get();
  // A null is stored as well, so an index without a converter is not looked up again. The raw
  // pointer stays good because the move hands over ownership, not the converter itself.
  multibyte_.emplace(index, std::move(converter));
  return raw;
}

std::string TextDecoder::ResolveEscapes(std::string_view s, Escapes escapes) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    // Both are consumed together, so the second backslash cannot begin an escape: \\U+0041 stays
    // as written.
    if (c == '\\' && escapes == Escapes::MText && i + 1 < s.size() && s[i + 1] == '\\') {
      out += "\\\\";
      i += 2;
      continue;
    }
    if (c != '\\' || i + 2 >= s.size() || s[i + 2] != '+') {
      out += c;
      ++i;
      continue;
    }
    char kind = s[i + 1];
    if (kind == 'U' || kind == 'u') {
      int unit = Hex4(s, i + 3);
      // Bad or missing digits (-1) and U+0000 are no escape: the backslash is copied and the scan
      // goes on after it, leaving the text as it was.
      if (unit <= 0) {
        out += c;
        ++i;
        continue;
      }
      char32_t codePoint = static_cast<char32_t>(unit);
      std::size_t consumed = 7;
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        // Characters beyond the first plane come as a surrogate pair of escapes.
        int low = (i + 7 < s.size() && s[i + 7] == '\\' && i + 9 < s.size() && s[i + 9] == '+' &&
                   (s[i + 8] == 'U' || s[i + 8] == 'u'))
                      ? Hex4(s, i + 10)
                      : -1;
        // \U+D83D\U+DE00 is taken as one character of 14 input bytes. Otherwise the high half
        // alone becomes U+FFFD and 7 bytes are consumed, so what follows is still read on its own.
        if (low >= 0xDC00 && low <= 0xDFFF) {
          codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + static_cast<char32_t>(low - 0xDC00);
          consumed = 14;
        } else {
          codePoint = kReplacement;
          ++replacements_;
        }
      } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        codePoint = kReplacement;
        ++replacements_;
      }
      // In MTEXT, \U+007B therefore yields \{ and not a bare brace.
      if (escapes == Escapes::MText && (codePoint == '\\' || codePoint == '{' || codePoint == '}'))
        out += '\\';
      AppendUtf8(out, codePoint);
      i += consumed;
      continue;
    }
    if ((kind == 'M' || kind == 'm') && i + 3 < s.size()) {
      int index = s[i + 3] - '0';
      int code = Hex4(s, i + 4);
      // The index may be any character less '0', so its range is checked before a converter is
      // looked up. Johab has none and goes to DecodeJohab instead.
      UConverter* converter = (code > 0 && index >= 1 && index <= 5 && index != kJohabIndex)
                                  ? MultibyteConverter(index)
                                  : nullptr;
      if (converter != nullptr || (code > 0 && index == kJohabIndex)) {
        char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        // A zero high byte means a single-byte character: \M+10041 passes the one byte 41,
        // \M+182A0 the two bytes 82 A0.
        std::string_view view =
            bytes[0] == 0 ? std::string_view(bytes + 1, 1) : std::string_view(bytes, 2);
        out += converter != nullptr ? Convert(converter, view) : DecodeJohab(view);
        i += 8;
        continue;
      }
    }
    // An escape that could not be resolved also ends here and keeps its backslash.
    out += c;
    ++i;
  }
  return out;
}

std::string TextDecoder::CharacterNumber(int number) {
  if (number <= 0) return {};
  // A number above 0xFF cannot be a byte of the code page, so it is taken as a code point for
  // older drawings too.
  if (utf8_ || number > 0xFF) {
    std::string out;
    AppendUtf8(out, static_cast<char32_t>(number));
    return out;
  }
  char byte = static_cast<char>(number);
  // From 0x80 up the code page decides: 128 is the euro sign in windows-1252.
  return number < 0x80 ? std::string(1, byte) : DecodeMain(std::string_view(&byte, 1));
}

}  // namespace dxf::reader
