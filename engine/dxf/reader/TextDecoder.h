#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct UConverter;

namespace dxf::reader {

// Turns the raw bytes of string values into UTF-8. Drawings before R2007 (AC1021)
// are written in their $DWGCODEPAGE, later ones in UTF-8; both may carry \U+XXXX
// and \M+nXXXX escapes for characters outside that encoding. Bytes that are not
// valid become U+FFFD and are counted, never an error.
class TextDecoder {
 public:
  enum class Escapes {
    Plain,
    // MTEXT: "\\" is an escaped backslash, and an escape that stands for a
    // backslash or a brace stays escaped, so it is not taken for formatting.
    MText,
  };

  TextDecoder();
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  // Chooses the decoding for a drawing. False when the code page is not known;
  // windows-1252 (the common default) is used then.
  bool Configure(std::string_view version, std::string_view codepage);
  // Decodes as `other` does, so that parts of one drawing can be read side by side;
  // the count of replacements starts at zero.
  void ConfigureLike(const TextDecoder& other);
  bool utf8() const { return utf8_; }

  std::string Decode(std::string_view raw, Escapes escapes = Escapes::Plain);
  // Decode(raw) into `out`; plain ASCII, the common case, is copied into its room.
  void DecodeInto(std::string_view raw, std::string& out);
  // The character of a %%nnn code: a byte of the code page before R2007, a
  // Unicode code point from then on. Empty for zero.
  std::string CharacterNumber(int number);

  std::size_t replacements() const { return replacements_; }

 private:
  struct ConverterDeleter {
    void operator()(UConverter* converter) const;
  };
  using Converter = std::unique_ptr<UConverter, ConverterDeleter>;

  Converter Open(const std::string& icuName);
  std::string Convert(UConverter* converter, std::string_view bytes);
  // Bytes in the drawing's own encoding.
  std::string DecodeMain(std::string_view bytes);
  std::string DecodeJohab(std::string_view bytes);
  std::string ResolveEscapes(std::string_view text, Escapes escapes);
  UConverter* MultibyteConverter(int index);
  // Opens the drawing's converter and looks at it once, so that the bytes of most texts
  // need no trip through it (see DecodeMain). Done when a text first needs it: most
  // values are plain ASCII, and a drawing may have none that are not.
  void PrepareMain();
  void PrepareShortcut();

  // What DecodeMain can do without the converter.
  enum class Shortcut { None, SingleByte, Utf8 };
  struct ByteText {
    char utf8[4];
    std::uint8_t length;
    bool invalid;  // the byte is not valid in the code page: utf8 is U+FFFD
  };

  Converter main_;
  // The converter to open as main_ when it is first needed; empty when main_ is it.
  std::string mainName_ = "windows-1252";
  bool mainPrepared_ = false;
  Shortcut shortcut_ = Shortcut::None;
  std::array<ByteText, 256> byteTexts_{};  // SingleByte: what each byte decodes to
  bool utf8_ = false;
  bool mainIsJohab_ = false;
  Converter korean_;  // KS X 1001 for the symbols and Hanja of Johab
  std::map<int, Converter> multibyte_;
  std::size_t replacements_ = 0;
  // What Configure was last given, for ConfigureLike.
  bool configured_ = false;
  std::string configuredVersion_, configuredCodepage_;
};

// Version strings "AC1021" and later are R2007 and later.
bool IsUtf8Version(std::string_view version);

// UTF-8 of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace dxf::reader
