/*
 * Checks how values are stored and handed back: sizes and short buffers, types and raw bytes,
 * names that ignore case, and the conversion between UTF-16 and Windows-1252. The tests work
 * mainly on the fixture's Settings() key, often writing through one family of calls and reading
 * through the other, so that a mistake in either direction shows. Sizes count bytes, and a
 * string's terminator is part of the data only if the caller passed it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/Strings.h"
#include "support/RegistryTestSupport.h"

namespace test_support {
namespace {

using namespace platform;

class RegistryValues : public SettingsKeyTest {};

TEST_F(RegistryValues, QueryReportsSizeTypeAndShortBuffers) {
  // The explicit length 7 keeps the terminator: seven UTF-16 units of two bytes make the 14 bytes
  // each case expects back.
  ASSERT_EQ(SetValue(Settings(), u"Name", REG_SZ, Bytes(std::u16string_view(u"abcdef\0", 7))),
            ERROR_SUCCESS);
  struct Case {
    bool withBuffer;
    DWORD bufferSize;
    LONG expected;
    DWORD reportedSize;
  };
  const Case cases[] = {
      {false, 0, ERROR_SUCCESS, 14},   // size only
      {true, 4, ERROR_MORE_DATA, 14},  // the needed size comes back
      {true, 13, ERROR_MORE_DATA, 14}, {true, 14, ERROR_SUCCESS, 14}, {true, 64, ERROR_SUCCESS, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bufferSize);
    BYTE buffer[64];
    // A known fill pattern makes a write into a buffer that is too short visible.
    std::memset(buffer, 0xAB, sizeof buffer);
    DWORD type = REG_NONE;
    // Goes in as the buffer's size and comes out as the value's size, so it has to be set anew for
    // each case.
    DWORD size = c.bufferSize;
    EXPECT_EQ(RegQueryValueExW(Settings(), u"name", nullptr, &type, c.withBuffer ? buffer : nullptr,
                               &size),
              c.expected);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, c.reportedSize);
    if (c.expected == ERROR_MORE_DATA) {
      // A short buffer is not written into.
      EXPECT_EQ(buffer[0], 0xAB);
    } else if (c.withBuffer) {
      // The string is read up to its first NUL, which works only because the terminator was stored
      // with the value.
      EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer)), u"abcdef");
    }
  }
}

TEST_F(RegistryValues, MissingValuesAndTheDefaultValue) {
  DWORD size = 4;
  BYTE data[4];
  // A marker, not a type: it must survive the failed query unchanged.
  DWORD type = 99;
  EXPECT_EQ(RegQueryValueExW(Settings(), u"Missing", nullptr, &type, data, &size),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(type, 99u);
  EXPECT_EQ(RegQueryValueExW(Settings(), nullptr, nullptr, &type, data, &size),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(Settings(), u"Missing"), ERROR_FILE_NOT_FOUND);

  // No name and the empty name are both the key's default value.
  ASSERT_EQ(SetValue(Settings(), u"", REG_SZ, Bytes(std::u16string_view(u"x\0", 2))),
            ERROR_SUCCESS);
  EXPECT_EQ(QueryValue(Settings(), nullptr),
            (RawValue{REG_SZ, Bytes(std::u16string_view(u"x\0", 2))}));
  EXPECT_EQ(RegDeleteValueW(Settings(), nullptr), ERROR_SUCCESS);
  EXPECT_FALSE(QueryValue(Settings(), u""));
}

TEST_F(RegistryValues, ValueNamesMatchWhateverTheirCase) {
  ASSERT_EQ(SetValue(Settings(), u"Width", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
  // Replaces "Width" instead of adding a second value, so the query for "width" below finds 2.
  ASSERT_EQ(SetValue(Settings(), u"WIDTH", REG_DWORD, DwordBytes(2)), ERROR_SUCCESS);
  ASSERT_EQ(SetValue(Settings(), u"Straße", REG_DWORD, DwordBytes(3)), ERROR_SUCCESS);
  EXPECT_EQ(QueryValue(Settings(), u"width"), (RawValue{REG_DWORD, DwordBytes(2)}));
  // Names are matched by full case folding, where ß equals "ss"; comparing letter by letter would
  // miss this, as the two names differ in length.
  EXPECT_EQ(QueryValue(Settings(), u"STRASSE"), (RawValue{REG_DWORD, DwordBytes(3)}));
  EXPECT_EQ(RegDeleteValueW(Settings(), u"wIdTh"), ERROR_SUCCESS);
  EXPECT_FALSE(QueryValue(Settings(), u"Width"));
}

TEST_F(RegistryValues, ValuesKeepTheirTypeAndBytes) {
  struct Case {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
  };
  // The order matters for "Replaced": its second row must overwrite the type as well as the bytes
  // of the first. The row without data shows that an empty value exists and is not taken for a
  // missing one.
  const Case cases[] = {
      {u"Dword", REG_DWORD, DwordBytes(-2)},
      {u"Binary", REG_BINARY, {0x00, 0xFF, 0x10}},
      {u"Empty", REG_BINARY, {}},
      {u"Qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
      {u"None", REG_NONE, {9}},
      {u"Replaced", REG_SZ, Bytes(std::u16string_view(u"a\0", 2))},
      {u"Replaced", REG_DWORD, DwordBytes(5)},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetValue(Settings(), c.name, c.type, c.data), ERROR_SUCCESS);
    EXPECT_EQ(QueryValue(Settings(), c.name), (RawValue{c.type, c.data}));
  }
  // Checks the helper itself: -2 is 0xFFFFFFFE, stored with the lowest byte first.
  EXPECT_EQ(DwordBytes(-2), (std::vector<BYTE>{0xFE, 0xFF, 0xFF, 0xFF}));
}

// What an "A" query of a value hands back.
std::optional<RawValue> QueryAnsi(HKEY key, const char* name) {
  // Asks for the size without a buffer, then fetches the data into one of that size. The last
  // resize trims the result to what the second call reported.
  RawValue value;
  DWORD size = 0;
  if (RegQueryValueExA(key, name, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.data.resize(size);
  if (RegQueryValueExA(key, name, nullptr, &value.type, value.data.data(), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.data.resize(size);
  return value;
}

TEST_F(RegistryValues, AnsiCallsSeeStringsInWindows1252) {
  using namespace std::string_view_literals;
  struct Case {
    DWORD type;
    std::u16string_view wide;  // as stored
    std::string_view ansi;     // as the "A" calls see it
  };
  // The sv suffix keeps embedded and trailing NULs. "café" with its terminator takes 10 bytes as
  // stored but 5 through the "A" calls. The last row has no terminator, and none may be added in
  // either direction.
  const Case cases[] = {
      {REG_SZ, u"caf\u00e9\0"sv, "caf\xE9\0"sv},
      {REG_EXPAND_SZ, u"\u20acuro\0"sv, "\x80uro\0"sv},
      {REG_MULTI_SZ, u"a\0b\0\0"sv, "a\0b\0\0"sv},
      {REG_SZ, u"no terminator"sv, "no terminator"sv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.wide));
    // Written through "A", read through both.
    ASSERT_EQ(
        RegSetValueExA(Settings(), "Text", 0, c.type, reinterpret_cast<const BYTE*>(c.ansi.data()),
                       static_cast<DWORD>(c.ansi.size())),
        ERROR_SUCCESS);
    EXPECT_EQ(QueryValue(Settings(), u"Text"), (RawValue{c.type, Bytes(c.wide)}));
    EXPECT_EQ(QueryAnsi(Settings(), "Text"), (RawValue{c.type, Bytes(c.ansi)}));
    // Written through "W", the "A" size counts ANSI bytes.
    ASSERT_EQ(SetValue(Settings(), u"Text", c.type, Bytes(c.wide)), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(Settings(), "Text", nullptr, nullptr, nullptr, &size),
              ERROR_SUCCESS);
    // Counting stored bytes would give twice this number, since each character here is one UTF-16
    // unit and one ANSI byte.
    EXPECT_EQ(size, c.ansi.size());
  }
}

TEST_F(RegistryValues, CharactersWindows1252CannotHoldBecomeQuestionMarks) {
  using namespace std::string_view_literals;
  ASSERT_EQ(SetValue(Settings(), u"Text", REG_SZ, Bytes(u"\u65e5\u672c \U0001F600\0"sv)),
            ERROR_SUCCESS);
  // One question mark stands for each character, not each UTF-16 unit: the emoji is a surrogate
  // pair yet gives a single mark, so 12 stored bytes become 5.
  EXPECT_EQ(QueryAnsi(Settings(), "Text"), (RawValue{REG_SZ, Bytes("?? ?\0"sv)}));
}

TEST_F(RegistryValues, AnsiCallsTakeNamesAndPathsInWindows1252) {
  Key key;
  // The literal is split before the last "e" because a hex escape takes in every hex digit that
  // follows, and \xDFe would be one number.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER,
                            "Caf\xE9\\Gr\xF6\xDF"
                            "e",
                            0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Put(), nullptr),
            ERROR_SUCCESS);
  // The wide path finds the same key although it differs in case and writes ß as "SS".
  EXPECT_TRUE(KeyExists(u"Caf\u00e9\\GR\u00d6SSE"));
  const std::vector<BYTE> data = DwordBytes(12);
  ASSERT_EQ(RegSetValueExA(key.Get(), "\xC4rger", 0, REG_DWORD, data.data(), 4), ERROR_SUCCESS);
  EXPECT_EQ(QueryValue(key.Get(), u"\u00e4rger"), (RawValue{REG_DWORD, data}));
  // Binary data goes through the "A" calls untouched.
  EXPECT_EQ(QueryAnsi(key.Get(), "\xE4RGER"), (RawValue{REG_DWORD, data}));

  Key opened;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "CAF\xC9", 0, KEY_READ, opened.Put()), ERROR_SUCCESS);
  // The handles in key and opened stay open through the deletions below, so an open handle does
  // not keep a key from being deleted.
  EXPECT_EQ(RegDeleteValueA(key.Get(), "\xC4RGER"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER,
                          "caf\xE9\\gr\xF6\xDF"
                          "e"),
            ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Caf\xE9"), ERROR_SUCCESS);
  EXPECT_FALSE(KeyExists(u"Caf\u00e9"));
}

TEST_F(RegistryValues, ImpossibleArgumentsAreRefused) {
  BYTE data[4];
  DWORD reserved = 0;
  DWORD size = 4;
  // A buffer without a size is refused before the value is looked up; otherwise the missing "V"
  // would give ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(RegQueryValueExW(Settings(), u"V", nullptr, nullptr, data, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExA(Settings(), "V", &reserved, nullptr, data, &size),
            ERROR_INVALID_PARAMETER);
  // Null data is refused here because the size claims 4 bytes.
  EXPECT_EQ(RegSetValueExW(Settings(), u"V", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueExA(Settings(), "V", 0, REG_SZ, nullptr, 4), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(QueryValue(Settings(), u"V"));
}

}  // namespace
}  // namespace test_support
