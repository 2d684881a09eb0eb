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

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  View(text).toUTF8String(out);
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  return ToU16(icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))));
}

std::string ToAnsi(std::u16string_view text) {
  auto conv = OpenAnsi();
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setSubstChars(conv.get(), "?", 1, &status);
  status = U_ZERO_ERROR;
  std::string out(text.size() * 2 + 4, '\0');
  int32_t n = ucnv_fromUChars(conv.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                              static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) throw std::runtime_error("conversion to windows-1252 failed");
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::u16string FromAnsi(std::string_view text) {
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
  return View(a).caseCompare(View(b), U_FOLD_CASE_DEFAULT) == 0;
}

}  // namespace platform
