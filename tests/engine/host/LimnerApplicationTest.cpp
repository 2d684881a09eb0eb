/*
 * Checks where the extract-all-as-parts option lives and which value wins when there are several.
 * A put normally goes to the current user's registry, but while an override is set it changes the
 * override and leaves the registry alone. StoredOption reads the registry directly, so the tests
 * can tell a stored choice from one that merely reads back correctly. The last test checks the
 * title, the registry path and the layout of the icon.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/host/Host.h"
#include "engine/host/LimnerApplication.h"
#include "platform/Registry.h"
#include "support/HostTestFiles.h"
#include "support/TempRegistry.h"

namespace engine {
namespace {

using test_support::TempFolder;

class LimnerApplicationTest : public ::testing::Test {
 protected:
  // The option as the registry holds it: its type and value, or nothing.
  std::optional<std::pair<platform::DWORD, platform::DWORD>> StoredOption() {
    platform::HKEY key = nullptr;
    // A missing key and a missing value both end as nullopt, so callers cannot tell them apart.
    if (platform::RegOpenKeyExW(platform::HKEY_CURRENT_USER, LimnerApplication::kOptionsKey, 0,
                                platform::KEY_QUERY_VALUE, &key) != platform::ERROR_SUCCESS) {
      return std::nullopt;
    }
    platform::DWORD type = 0;
    // Four bytes are exactly one DWORD, and size tells the query how much room there is.
    platform::BYTE data[4] = {};
    platform::DWORD size = sizeof data;
    const auto result = platform::RegQueryValueExW(key, LimnerApplication::kExtractAllAsPartsValue,
                                                   nullptr, &type, data, &size);
    // The key is closed before the result is looked at, so neither return below leaves it open.
    platform::RegCloseKey(key);
    if (result != platform::ERROR_SUCCESS) return std::nullopt;
    platform::DWORD value = 0;
    // Copying the bytes avoids reading a byte array through a DWORD pointer, which could break
    // alignment and aliasing rules.
    std::memcpy(&value, data, sizeof value);
    return std::make_pair(type, value);
  }

  // Plants a string where the option's number belongs. The key is created if it does not exist
  // yet.
  void StoreText(const char16_t* text) {
    platform::HKEY key = nullptr;
    ASSERT_EQ(
        platform::RegCreateKeyExW(platform::HKEY_CURRENT_USER, LimnerApplication::kOptionsKey, 0,
                                  nullptr, 0, platform::KEY_SET_VALUE, nullptr, &key, nullptr),
        platform::ERROR_SUCCESS);
    // The terminator is counted: "1" takes (1 + 1) * 2 = 4 bytes. That is also the size of a
    // DWORD, so the type, not the length, tells the two apart.
    const auto bytes = static_cast<platform::DWORD>((std::char_traits<char16_t>::length(text) + 1) *
                                                    sizeof(char16_t));
    EXPECT_EQ(platform::RegSetValueExW(key, LimnerApplication::kExtractAllAsPartsValue, 0,
                                       platform::REG_SZ,
                                       reinterpret_cast<const platform::BYTE*>(text), bytes),
              platform::ERROR_SUCCESS);
    platform::RegCloseKey(key);
  }

  TempRegistry registry_;
};

TEST_F(LimnerApplicationTest, OptionIsOffUntilSetAndSurvivesANewHost) {
  {
    Host host;
    EXPECT_EQ(host.Limner()->ExtractAllAsPartsOption(), host::kFalse);
    host::VBool on = host::kTrue;
    host.Limner()->ExtractAllAsPartsOption(on);
  }
  // Read after the host has gone, so the choice is shown to be in the registry and not just in the
  // object.
  EXPECT_EQ(StoredOption(), std::make_pair(platform::REG_DWORD, platform::DWORD{1}));
  {
    Host host;
    EXPECT_EQ(host.Limner()->ExtractAllAsPartsOption(), host::kTrue);
    host::VBool off = host::kFalse;
    host.Limner()->ExtractAllAsPartsOption(off);
  }
  Host host;
  EXPECT_EQ(host.Limner()->ExtractAllAsPartsOption(), host::kFalse);
  // Switching off stores a 0; it does not remove the value.
  EXPECT_EQ(StoredOption(), std::make_pair(platform::REG_DWORD, platform::DWORD{0}));
}

TEST_F(LimnerApplicationTest, OverrideRulesTheRunAndLeavesTheStoredChoice) {
  struct Case {
    bool stored;
    bool override;
    bool put;
  };
  // Each put is the opposite of its override, so an ignored put would show. In the second row the
  // registry holds 0 and the override is off; putting True makes the option read True while the
  // registry stays at 0, and dropping the override makes it read False again.
  const Case cases[] = {
      {false, true, false},
      {false, false, true},
      {true, false, true},
      {true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.stored << c.override << c.put);
    LimnerApplication limner;
    // With no override in force, the put below goes to the registry and sets up the stored value.
    limner.SetOptionOverride(std::nullopt);
    host::VBool stored = host::ToVBool(c.stored);
    limner.ExtractAllAsPartsOption(stored);

    limner.SetOptionOverride(c.override);
    EXPECT_EQ(limner.ExtractAllAsPartsOption(), host::ToVBool(c.override));
    host::VBool put = host::ToVBool(c.put);
    limner.ExtractAllAsPartsOption(put);
    EXPECT_EQ(limner.ExtractAllAsPartsOption(), host::ToVBool(c.put));
    // The put has replaced the override itself, which is why the registry check below still finds
    // the earlier choice.
    EXPECT_EQ(limner.OptionOverride(), c.put);

    EXPECT_EQ(StoredOption(), std::make_pair(platform::REG_DWORD, platform::DWORD{c.stored}));
    limner.SetOptionOverride(std::nullopt);
    EXPECT_EQ(limner.ExtractAllAsPartsOption(), host::ToVBool(c.stored));
  }
}

TEST_F(LimnerApplicationTest, StoredValueOfAnotherTypeReadsAsOffUntilReplaced) {
  StoreText(u"1");
  LimnerApplication limner;
  // The text "1" is not converted to a number; a value that is not a DWORD counts as off.
  EXPECT_EQ(limner.ExtractAllAsPartsOption(), host::kFalse);
  host::VBool on = host::kTrue;
  limner.ExtractAllAsPartsOption(on);
  EXPECT_EQ(StoredOption(), std::make_pair(platform::REG_DWORD, platform::DWORD{1}));
}

TEST_F(LimnerApplicationTest, TitleKeyAndIcon) {
  LimnerApplication limner;
  EXPECT_EQ(limner.Title(), u"Limner");
  // A path below the user's root, as RegCreateKeyEx takes it: no leading separator.
  const host::String key = limner.RegistryKey();
  ASSERT_FALSE(key.empty());
  EXPECT_NE(key.front(), u'\\');
  EXPECT_NE(key.back(), u'\\');

  const auto icon = limner.Icon();
  ASSERT_TRUE(icon);
  const auto& bytes = icon->Bytes();
  // An icon file starts with a 6-byte header and a 16-byte entry for each image, so one image
  // needs at least 22 bytes.
  ASSERT_GE(bytes.size(), 22u);
  // An icon file with one 16 x 16 image whose stated extent is exactly the rest.
  const std::vector<std::uint8_t> directory(bytes.begin(), bytes.begin() + 8);
  // In little-endian pairs: reserved 0, type 1 for an icon, one image; then one byte each for
  // width and height.
  EXPECT_EQ(directory, (std::vector<std::uint8_t>{0, 0, 1, 0, 1, 0, 16, 16}));
  // Reads a little-endian 32-bit number. Each byte is widened before shifting, so the top one
  // cannot overflow a signed int.
  auto u32 = [&](std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
  };
  // Offset 14 holds the image's length and offset 18 its start. An image starting at 22 must
  // therefore be size() - 22 bytes long, with nothing missing or trailing.
  EXPECT_EQ(u32(14) + u32(18), bytes.size());
}

}  // namespace
}  // namespace engine
