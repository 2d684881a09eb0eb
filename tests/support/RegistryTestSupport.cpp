/*
 * Wraps the registry calls for tests that check them closely: results come back as raw error codes
 * and raw bytes, without the conversion a string reader would do. Keys are opened or created
 * through a Key, which holds the handle, and the value functions then work on that handle. The
 * byte builders produce the data to write or to compare with.
 */
#include "support/RegistryTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace test_support {

using namespace platform;

// Clearing the handle keeps a repeated Reset from closing it twice.
void Key::Reset() {
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
}

// A failed assertion returns from this function alone; the calling test goes on unless it checks
// for the failure.
void CreateKey(Key& key, const char16_t* path) {
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, key.Put(), nullptr),
            ERROR_SUCCESS);
}

LONG OpenKey(Key& key, const char16_t* path, REGSAM access) {
  return RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, access, key.Put());
}

// Any failure to open gives false, a refused access as well as a missing key.
bool KeyExists(const char16_t* path) {
  Key key;
  return OpenKey(key, path, KEY_QUERY_VALUE) == ERROR_SUCCESS;
}

std::vector<std::u16string> SubKeyNames(HKEY key) {
  std::vector<std::u16string> names;
  for (DWORD index = 0;; ++index) {
    char16_t name[256];
    DWORD length = 256;
    const LONG result =
        RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    // Running out of items is the expected end. Another error fails the test, yet the names found
    // so far are still returned.
    if (result != ERROR_SUCCESS) {
      EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
      return names;
    }
    names.emplace_back(name, length);
  }
}

// The bytes are stored as given, so a string needs its terminator in data if it is to have one.
LONG SetValue(HKEY key, const char16_t* name, DWORD type, const std::vector<BYTE>& data) {
  return RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
}

std::optional<RawValue> QueryValue(HKEY key, const char16_t* name) {
  RawValue value;
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.data.resize(size);
  if (RegQueryValueExW(key, name, nullptr, &value.type, value.data.data(), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The second call sets size to the bytes it delivered, which may be fewer than first announced.
  value.data.resize(size);
  return value;
}

// Low byte first and no terminator added: u"A" becomes 41 00 in hex.
std::vector<BYTE> Bytes(std::u16string_view text) {
  std::vector<BYTE> bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<BYTE>(unit & 0xff));
    bytes.push_back(static_cast<BYTE>(unit >> 8));
  }
  return bytes;
}

std::vector<BYTE> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Going through unsigned keeps the bit pattern of negative numbers: -2 becomes FE FF FF FF, lowest
// byte first.
std::vector<BYTE> DwordBytes(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<BYTE>(bits), static_cast<BYTE>(bits >> 8), static_cast<BYTE>(bits >> 16),
          static_cast<BYTE>(bits >> 24)};
}

}  // namespace test_support
