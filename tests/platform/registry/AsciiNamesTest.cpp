#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <string>

#include "platform/Strings.h"
#include "support/RegistryTestSupport.h"

namespace test_support {
namespace {

using namespace platform;

// ASCII text skips the converter; every character on either side of that boundary must
// convert as the converter itself would.
TEST(AnsiText, AgreesWithTheWindows1252ConverterOnEveryCharacter) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open("windows-1252", &status);
  ASSERT_TRUE(U_SUCCESS(status));
  for (int code = 0; code < 0x100; ++code) {
    SCOPED_TRACE(code);
    const std::string byte(1, static_cast<char>(code));
    char16_t unit[4] = {};
    status = U_ZERO_ERROR;
    const int32_t units = ucnv_toUChars(converter, unit, 4, byte.data(), 1, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(FromAnsi(byte), std::u16string(unit, static_cast<std::size_t>(units)));
    const std::u16string text(1, static_cast<char16_t>(code));
    char bytes[4] = {};
    status = U_ZERO_ERROR;
    ucnv_setSubstChars(converter, "?", 1, &status);
    status = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(converter, bytes, 4, text.data(), 1, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(ToAnsi(text), std::string(bytes, static_cast<std::size_t>(length)));
  }
  ucnv_close(converter);
  EXPECT_EQ(ToAnsi(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(FromAnsi(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
  EXPECT_EQ(ToAnsi(u"Größe €"),
            "Gr\xF6\xDF"
            "e \x80");
  EXPECT_EQ(FromAnsi("Gr\xF6\xDF"
                     "e \x80"),
            u"Größe €");
  EXPECT_EQ(ToAnsi(u"Ω"), "?");
}

// An ASCII name is folded without ICU; it must still meet the names that fold to it,
// and only those.
TEST(RegistryKeys, AsciiNamesFoldAsUnicodeDoes) {
  struct Case {
    const char16_t* created;
    const char16_t* opened;
    LONG found;
  };
  const Case cases[] = {
      {u"Strasse", u"STRAßE", ERROR_SUCCESS},      // ß folds to ss
      {u"KELVIN", u"\u212Aelvin", ERROR_SUCCESS},  // the Kelvin sign folds to k
      {u"Mixed-Case_1 [x]", u"mIXED-cASE_1 [X]", ERROR_SUCCESS},
      // The neighbours of A to Z are not letters and stay apart from those of a to z.
      {u"@", u"`", ERROR_FILE_NOT_FOUND},
      {u"[", u"{", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.created));
    TempRegistry registry;
    Key created;
    CreateKey(created, c.created);
    Key opened;
    EXPECT_EQ(OpenKey(opened, c.opened), c.found);
  }
}

}  // namespace
}  // namespace test_support
