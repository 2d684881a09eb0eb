/*
 * Checks how 32-bit numbers are saved to and read from the registry: defaults for missing or
 * unsuitable values, creation of missing keys, what may be overwritten, the ANSI conversion of
 * names, and batches. Each test works on its own registry file, and lower-level helpers prepare or
 * inspect the stored bytes without the functions under test. A recording reporter shared by the
 * process stands in for the host's, and each test ends by requiring that it received nothing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "host/Components.h"
#include "host/ErrorReporter.h"
#include "platform/Com.h"
#include "support/RegistryTestSupport.h"
#include "ui/RegistryTools.h"

using symbol_extract::GetRegistryLong;
using symbol_extract::GetRegistryLongs;
using symbol_extract::SaveRegistryLong;
using symbol_extract::SaveRegistryLongs;

namespace test_support {
namespace {

using namespace platform;

// Stands in for the host's error reporter, so that a test sees whether anything was
// reported.
class RecordingReporter : public host::IErrorReporter {
 public:
  void ReportError(host::String, host::String, host::String&, std::int32_t&, std::int32_t&,
                   host::String& procedure, std::int32_t&, std::int32_t&, host::VBool&) override {
    procedures.push_back(procedure);
  }
  void TraceLine(const host::String&) override {}

  std::vector<host::String> procedures;
};

// The static is set up on the first call, which SetUp makes before a test body runs. One instance
// therefore serves the whole process, and only its list is emptied between tests.
RecordingReporter& TheRecordingReporter() {
  // Registered before the library first asks for its reporter, which it keeps.
  static const auto reporter = [] {
    auto created = std::make_shared<RecordingReporter>();
    RegisterObjectClass(host::kErrorReporterProgId, [created] { return created; });
    return created;
  }();
  return *reporter;
}

constexpr char16_t kKeyPath[] = u"Software\\Limner\\Dialogs\\Results";

class RegistryToolsTest : public testing::Test {
 protected:
  void SetUp() override { TheRecordingReporter().procedures.clear(); }
  void TearDown() override { EXPECT_TRUE(TheRecordingReporter().procedures.empty()); }

  static std::int32_t Get(const host::String& valueName, std::int32_t defaultValue) {
    return GetRegistryLong(kKeyPath, valueName, defaultValue);
  }
  // ASSERT_EQ returns only from the function it stands in, which must be void: a failure here
  // marks the test as failed but does not stop the caller.
  static void Put(const char16_t* valueName, DWORD type, const std::vector<BYTE>& data) {
    Key key;
    CreateKey(key, kKeyPath);
    ASSERT_EQ(SetValue(key.Get(), valueName, type, data), ERROR_SUCCESS);
  }
  static std::optional<RawValue> Stored(const char16_t* valueName) {
    Key key;
    if (OpenKey(key, kKeyPath, KEY_READ) != ERROR_SUCCESS) return std::nullopt;
    return QueryValue(key.Get(), valueName);
  }

  TempRegistry registry_;
};

TEST_F(RegistryToolsTest, AReadFromAMissingKeyGivesTheDefaultAndCreatesNothing) {
  // A read must not even create the database file. The second half repeats the check once the
  // Software key exists, and no sub-key may appear below it.
  EXPECT_EQ(Get(u"Width", 1234), 1234);
  EXPECT_FALSE(std::filesystem::exists(registry_.File()));
  Key software;
  CreateKey(software, u"Software");
  EXPECT_EQ(Get(u"Width", -5), -5);
  EXPECT_TRUE(SubKeyNames(software.Get()).empty());
}

TEST_F(RegistryToolsTest, AWriteCreatesEveryMissingKeyAndStoresADword) {
  EXPECT_EQ(SaveRegistryLong(kKeyPath, u"Width", 9000), host::kTrue);
  for (const char16_t* path :
       {u"Software", u"Software\\Limner", u"Software\\Limner\\Dialogs", kKeyPath}) {
    EXPECT_TRUE(KeyExists(path));
  }
  // 9000 is 0x2328, stored low byte first as 28 23 00 00.
  EXPECT_EQ(Stored(u"Width"), (RawValue{REG_DWORD, {0x28, 0x23, 0x00, 0x00}}));
}

TEST_F(RegistryToolsTest, AWrittenValueIsReadBackWhateverTheDefault) {
  for (const std::int32_t value : {0, 1, -1, -123456, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(value);
    ASSERT_EQ(SaveRegistryLong(kKeyPath, u"Left", value), host::kTrue);
    EXPECT_EQ(Get(u"Left", 77), value);
    // The name is found whatever its case, and value ^ 1 always differs from value, so a read that
    // fell back to the default would show.
    EXPECT_EQ(Get(u"LEFT", value ^ 1), value);
  }
}

TEST_F(RegistryToolsTest, ValuesThatAreNotADwordOfFourBytesGiveTheDefault) {
  struct Case {
    DWORD type;
    std::vector<BYTE> data;
  };
  // The first case has four bytes but the wrong type, the last the right type but five bytes, so
  // type and size must both match. The explicit length 3 keeps the terminator, which a view built
  // from the pointer alone would drop.
  const Case cases[] = {
      {REG_BINARY, DwordBytes(5)},
      {REG_SZ, Bytes(std::u16string_view(u"ab\0", 3))},
      {REG_QWORD, {5, 0, 0, 0, 0, 0, 0, 0}},
      {REG_DWORD, {5, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Put(u"Top", c.type, c.data);
    EXPECT_EQ(Get(u"Top", -42), -42);
  }
}

TEST_F(RegistryToolsTest, AValueOfAnotherTypeIsReplacedOnlyWhenItFitsInFourBytes) {
  using namespace std::string_view_literals;
  struct Case {
    DWORD type;
    std::vector<BYTE> data;
    bool replaced;
  };
  const Case cases[] = {
      // Sizes are those the ANSI calls see: "abc" and its terminator are four bytes.
      {REG_SZ, Bytes(u"abc\0"sv), true},
      {REG_SZ, Bytes(u"abcd\0"sv), false},
      {REG_EXPAND_SZ, Bytes(u"\0"sv), true},
      {REG_BINARY, {1, 2}, true},
      {REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " of " << c.data.size() << " bytes");
    Put(u"Height", c.type, c.data);
    // A refused write must leave both the type and the bytes untouched.
    EXPECT_EQ(SaveRegistryLong(kKeyPath, u"Height", -300), c.replaced ? host::kTrue : host::kFalse);
    EXPECT_EQ(Stored(u"Height"),
              (c.replaced ? RawValue{REG_DWORD, DwordBytes(-300)} : RawValue{c.type, c.data}));
  }
}

TEST_F(RegistryToolsTest, AnUnusableRegistryGivesTheDefaultOrFalseWithoutAReport) {
  // No file can be opened or made below a regular file, and 4096 bytes of 0x5A are no SQLite
  // database, so the two halves cover a path that cannot exist and contents that cannot be read.
  const auto blocker = registry_.Folder() / "not-a-folder";
  std::ofstream(blocker) << "x";
  registry_.PointAt(blocker / "registry.sqlite");
  EXPECT_EQ(SaveRegistryLong(kKeyPath, u"Width", 1), host::kFalse);
  EXPECT_EQ(Get(u"Width", 31), 31);

  registry_.PointAt(registry_.Folder() / "corrupt.sqlite");
  std::ofstream(registry_.File(), std::ios::binary) << std::string(4096, '\x5A');
  EXPECT_EQ(SaveRegistryLong(kKeyPath, u"Width", 1), host::kFalse);
  EXPECT_EQ(Get(u"Width", 32), 32);
}

TEST_F(RegistryToolsTest, KeyPathAndValueNameGoThroughTheAnsiCodePage) {
  ASSERT_EQ(SaveRegistryLong(u"Software\\Caf\u00e9\\\u65e5\u672c", u"Gr\u00f6\u00dfe", 5),
            host::kTrue);
  // What Windows-1252 cannot hold is stored as '?'.
  Key key;
  ASSERT_EQ(OpenKey(key, u"Software\\Caf\u00e9\\??", KEY_READ), ERROR_SUCCESS);
  EXPECT_EQ(QueryValue(key.Get(), u"Gr\u00f6\u00dfe"), (RawValue{REG_DWORD, DwordBytes(5)}));
  std::int32_t defaultValue = 0;
  EXPECT_EQ(GetRegistryLong(u"SOFTWARE\\CAF\u00c9\\??", u"GR\u00d6SSE", defaultValue), 5);
}

TEST_F(RegistryToolsTest, SeveralValuesAreWrittenAndReadEachAsAloneInOrder) {
  // Kept holds five bytes, so the batch may not replace it, and that refusal must not stop the
  // entries after it.
  Put(u"Kept", REG_BINARY, {1, 2, 3, 4, 5});
  ASSERT_EQ(SaveRegistryLong(kKeyPath, u"Same", 7), host::kTrue);
  // Names compare caselessly: the later of two spellings wins.
  EXPECT_EQ(SaveRegistryLongs(kKeyPath, {{u"New", 1}, {u"Kept", 2}, {u"Same", 7}, {u"NEW", 3}}),
            (std::vector<host::VBool>{host::kTrue, host::kFalse, host::kTrue, host::kTrue}));
  // The results follow the order of the names asked for. The refused Kept gives nothing, just like
  // a missing name, because its five binary bytes are no DWORD.
  EXPECT_EQ(GetRegistryLongs(kKeyPath, {u"new", u"Kept", u"Same", u"Missing"}),
            (std::vector<std::optional<std::int32_t>>{3, std::nullopt, 7, std::nullopt}));
  EXPECT_EQ(GetRegistryLongs(u"Software\\Nowhere", {u"Same"}),
            (std::vector<std::optional<std::int32_t>>{std::nullopt}));
}

TEST_F(RegistryToolsTest, SavingValuesStoredAlreadyLeavesTheFileAsItWas) {
  ASSERT_EQ(SaveRegistryLongs(kKeyPath, {{u"Width", 1}, {u"Height", 2}}),
            (std::vector<host::VBool>{host::kTrue, host::kTrue}));
  // Reads the database file itself, so the comparison covers every byte and not just the two
  // values.
  const auto contents = [&] {
    std::ifstream in(registry_.File(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = contents();
  EXPECT_EQ(SaveRegistryLongs(kKeyPath, {{u"Width", 1}, {u"Height", 2}}),
            (std::vector<host::VBool>{host::kTrue, host::kTrue}));
  EXPECT_EQ(contents(), before);
}

}  // namespace
}  // namespace test_support
