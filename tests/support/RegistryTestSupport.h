#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Registry.h"
#include "support/ChildProcess.h"
#include "support/TempRegistry.h"

namespace test_support {

// Closes the key it holds.
class Key {
 public:
  Key() = default;
  ~Key() { Reset(); }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  platform::HKEY* Put() {
    Reset();
    return &key_;
  }
  platform::HKEY Get() const { return key_; }
  // Hands the handle over without closing it.
  platform::HKEY Release() { return std::exchange(key_, nullptr); }
  void Reset();

 private:
  platform::HKEY key_ = nullptr;
};

// Creates a key below HKEY_CURRENT_USER with full access; fails the test when it cannot.
void CreateKey(Key& key, const char16_t* path);
platform::LONG OpenKey(Key& key, const char16_t* path,
                       platform::REGSAM access = platform::KEY_ALL_ACCESS);
bool KeyExists(const char16_t* path);

// The sub-key names of a key, in enumeration order.
std::vector<std::u16string> SubKeyNames(platform::HKEY key);

platform::LONG SetValue(platform::HKEY key, const char16_t* name, platform::DWORD type,
                        const std::vector<platform::BYTE>& data);
// The bytes and type of a value as the "W" calls see it; nothing when it cannot be read.
struct RawValue {
  platform::DWORD type = 0;
  std::vector<platform::BYTE> data;
  friend bool operator==(const RawValue&, const RawValue&) = default;
};
std::optional<RawValue> QueryValue(platform::HKEY key, const char16_t* name);

std::vector<platform::BYTE> Bytes(std::u16string_view text);  // UTF-16LE
std::vector<platform::BYTE> Bytes(std::string_view text);     // as they stand
std::vector<platform::BYTE> DwordBytes(std::int32_t value);   // little-endian

// A test with a registry of its own and its key "Settings" open.
class SettingsKeyTest : public testing::Test {
 protected:
  void SetUp() override { CreateKey(key_, u"Settings"); }
  platform::HKEY Settings() const { return key_.Get(); }

  TempRegistry registry_;
  Key key_;
};

}  // namespace test_support
