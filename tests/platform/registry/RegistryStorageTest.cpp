/*
 * Checks where the registry keeps its database file, when that file comes into being, and which
 * error codes an unusable location gives. Each test starts with a TempRegistry, some aim it
 * elsewhere with PointAt, and the calls that follow act on whichever file is current. WriteSetting
 * and ReadSetting open the key afresh on each call, so they follow a change of file, whereas a Key
 * held open stays tied to the database it came from. Two tests run the same helpers in a child
 * process to show that the state lives in the file and not in memory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "support/RegistryTestSupport.h"

namespace test_support {
namespace {

using namespace platform;

// The mask drops the file type bits, so a regular file with mode 0100600 gives 0600. A path that
// cannot be examined gives 0, which fails a comparison with 0600 or 0700.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the key, or opens it if it is there, and stores the number under "Value". The first
// failing code is returned unchanged, so callers can compare it with the exact error they expect.
LONG WriteSetting(const char16_t* path, std::int32_t value) {
  Key key;
  const LONG created = RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS,
                                       nullptr, key.Put(), nullptr);
  if (created != ERROR_SUCCESS) return created;
  return SetValue(key.Get(), u"Value", REG_DWORD, DwordBytes(value));
}

// A key that cannot be opened and a value that is missing both give nullopt; a caller that must
// tell them apart has to call OpenKey itself.
std::optional<RawValue> ReadSetting(const char16_t* path) {
  Key key;
  if (OpenKey(key, path, KEY_READ) != ERROR_SUCCESS) return std::nullopt;
  return QueryValue(key.Get(), u"Value");
}

// Sets or clears one environment variable for the life of the object.
class ScopedEnvironment {
 public:
  // The old value is copied into a string first, because setenv and unsetenv may invalidate the
  // pointer getenv returned. A null value unsets the variable, while "" leaves it set but empty;
  // the location test needs both.
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* previous = std::getenv(name)) previous_ = previous;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // A variable that was not set before is unset again, not left behind as an empty one.
  ~ScopedEnvironment() {
    if (previous_) {
      setenv(name_, previous_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
  std::optional<std::string> previous_;
};

TEST(RegistryStorage, TheFileIsFoundThroughTheEnvironment) {
  TempRegistry registry;
  const std::string folder = registry.Folder().string();
  const std::string config = folder + "/xdg";
  struct Case {
    const char* limnerRegistry;
    const char* xdgConfigHome;
    std::string expected;
  };
  // The cases hold c_str() pointers into this string and config, so neither may change or go away
  // before the loop ends.
  const std::string chosen = folder + "/chosen.sqlite";
  // Order of choice: a non-empty LIMNER_REGISTRY, then an absolute XDG_CONFIG_HOME, then .config
  // under HOME. An empty LIMNER_REGISTRY counts as unset, and a relative XDG_CONFIG_HOME is passed
  // over.
  const Case cases[] = {
      {chosen.c_str(), config.c_str(), chosen},
      {nullptr, config.c_str(), config + "/limner/registry.sqlite"},
      {"", config.c_str(), config + "/limner/registry.sqlite"},
      {nullptr, nullptr, folder + "/.config/limner/registry.sqlite"},
      {nullptr, "relative/xdg", folder + "/.config/limner/registry.sqlite"},
  };
  const ScopedEnvironment home("HOME", folder.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const ScopedEnvironment limner("LIMNER_REGISTRY", c.limnerRegistry);
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
    ASSERT_EQ(WriteSetting(u"Software\\Limner", 1), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(c.expected));
    // The second and third cases expect the same path, as do the last two. Without the removal,
    // the exists check could pass on the file of the case before.
    std::filesystem::remove(c.expected);
  }
}

TEST(RegistryStorage, ReadsNeverCreateTheDatabase) {
  TempRegistry registry;
  registry.PointAt(registry.Folder() / "config" / "limner" / "registry.sqlite");
  Key key;
  EXPECT_EQ(OpenKey(key, u"Software"), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(QueryValue(HKEY_CURRENT_USER, u"Value"));
  EXPECT_TRUE(SubKeyNames(HKEY_CURRENT_USER).empty());
  // Looks at the outermost folder, so it also proves that no parent folder was made on the way.
  EXPECT_FALSE(std::filesystem::exists(registry.Folder() / "config"));
}

TEST(RegistryStorage, TheFirstWriteMakesAPrivateFileInPrivateFolders) {
  TempRegistry registry;
  const auto config = registry.Folder() / "config";
  registry.PointAt(config / "limner" / "registry.sqlite");
  ASSERT_EQ(WriteSetting(u"Software\\Limner", 7), ERROR_SUCCESS);
  EXPECT_EQ(ModeOf(registry.File()), 0600u);
  EXPECT_EQ(ModeOf(config), 0700u);
  EXPECT_EQ(ModeOf(config / "limner"), 0700u);
}

TEST(RegistryStorage, EachFileIsItsOwnRegistryAndKeepsWhatWasWritten) {
  TempRegistry registry;
  const auto first = registry.File();
  const auto second = registry.Folder() / "second.sqlite";
  ASSERT_EQ(WriteSetting(u"Software\\Limner", 1), ERROR_SUCCESS);
  // Stays open across the switch to the second file, to be used there as a foreign handle.
  Key openInFirst;
  ASSERT_EQ(OpenKey(openInFirst, u"Software\\Limner"), ERROR_SUCCESS);

  registry.PointAt(second);
  EXPECT_FALSE(ReadSetting(u"Software\\Limner"));
  ASSERT_EQ(WriteSetting(u"Software\\Other", 2), ERROR_SUCCESS);
  // A key of another database is not a key of this one.
  EXPECT_EQ(SetValue(openInFirst.Get(), u"Value", REG_DWORD, DwordBytes(3)), ERROR_KEY_DELETED);

  registry.PointAt(first);
  // Still 1 and not 3, so the refused write did not reach the first file either.
  EXPECT_EQ(ReadSetting(u"Software\\Limner"), (RawValue{REG_DWORD, DwordBytes(1)}));
  EXPECT_FALSE(ReadSetting(u"Software\\Other"));
  registry.PointAt(second);
  EXPECT_EQ(ReadSetting(u"Software\\Other"), (RawValue{REG_DWORD, DwordBytes(2)}));
}

TEST(RegistryStorage, AFileRemovedAndMadeAgainIsANewRegistry) {
  TempRegistry registry;
  ASSERT_EQ(WriteSetting(u"Software\\Limner", 1), ERROR_SUCCESS);
  std::filesystem::remove(registry.File());
  // The file vanished between two calls without the registry being told, so a remembered 1 must
  // not be returned here.
  EXPECT_FALSE(ReadSetting(u"Software\\Limner"));
  ASSERT_EQ(WriteSetting(u"Software\\Limner", 2), ERROR_SUCCESS);
  EXPECT_EQ(ReadSetting(u"Software\\Limner"), (RawValue{REG_DWORD, DwordBytes(2)}));
}

TEST(RegistryStorage, AnotherProcessSeesWhatWasWritten) {
  TempRegistry registry;
  ASSERT_EQ(WriteSetting(u"Software\\Limner", 41), ERROR_SUCCESS);
  // The exit code tells what went wrong: 1 means the child read something other than 41, 2 means
  // its own write failed.
  const int code = RunInChild(
      [] {
        if (ReadSetting(u"Software\\Limner") != RawValue{REG_DWORD, DwordBytes(41)}) return 1;
        return WriteSetting(u"Software\\Limner", 42) == ERROR_SUCCESS ? 0 : 2;
      },
      false);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadSetting(u"Software\\Limner"), (RawValue{REG_DWORD, DwordBytes(42)}));
}

TEST(RegistryStorage, TwoProcessesWritingAtOnceBothSucceed) {
  TempRegistry registry;
  // Makes the file and the parent key before the second process starts. This 0 is a value of
  // Shared, not a subkey, so it does not enter the count at the end.
  ASSERT_EQ(WriteSetting(u"Shared", 0), ERROR_SUCCESS);
  constexpr int kWrites = 100;
  auto writeMany = [](const std::u16string& prefix) {
    for (int i = 0; i < kWrites; ++i) {
      // Two letters make each name unique within a process: i = 30 gives 30 % 26 = 4 and 30 / 26 =
      // 1, hence "eb". The prefix keeps the two processes apart.
      const std::u16string path = u"Shared\\" + prefix + std::u16string(1, u'a' + i % 26) +
                                  std::u16string(1, u'a' + i / 26);
      if (WriteSetting(path.c_str(), i) != ERROR_SUCCESS) return 1;
    }
    return 0;
  };
  // Both write at the same time; each waits for the other's lock instead of failing.
  const int child = StartChild([&] { return writeMany(u"child"); }, false);
  EXPECT_EQ(writeMany(u"parent"), 0);
  EXPECT_EQ(WaitForChild(child), 0);
  Key shared;
  ASSERT_EQ(OpenKey(shared, u"Shared"), ERROR_SUCCESS);
  // 100 keys from each process make 200; a lost write would lower the count.
  EXPECT_EQ(SubKeyNames(shared.Get()).size(), 2u * kWrites);
}

TEST(RegistryStorage, AnUnusableLocationGivesAnErrorCode) {
  TempRegistry registry;
  // An ordinary file stands where a folder is needed, so the database cannot be created below it.
  const auto blocker = registry.Folder() / "not-a-folder";
  std::ofstream(blocker) << "x";
  registry.PointAt(blocker / "registry.sqlite");
  Key key;
  DWORD disposition = 0;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            key.Put(), &disposition),
            ERROR_REGISTRY_IO_FAILED);
  EXPECT_EQ(key.Get(), nullptr);
  EXPECT_EQ(SetValue(HKEY_CURRENT_USER, u"Value", REG_DWORD, DwordBytes(1)),
            ERROR_REGISTRY_IO_FAILED);
  // Reading from the same place reports a missing key instead of an I/O failure, as with a
  // database that does not exist yet.
  EXPECT_EQ(OpenKey(key, u"Software"), ERROR_FILE_NOT_FOUND);
}

TEST(RegistryStorage, AFolderTheUserCannotWriteGivesAccessDenied) {
  TempRegistry registry;
  const auto locked = registry.Folder() / "locked";
  std::filesystem::create_directory(locked);
  // Mode 0705: users other than the owner and group may list and enter the folder but create
  // nothing in it.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all |
                                           std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec);
  registry.PointAt(locked / "limner" / "registry.sqlite");
  const int code =
      RunInChild([] { return WriteSetting(u"Software", 1) == ERROR_ACCESS_DENIED ? 0 : 1; }, true);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(std::filesystem::exists(locked / "limner"));
}

TEST(RegistryStorage, ACorruptFileGivesAnErrorCodeAndIsLeftAlone) {
  TempRegistry registry;
  const std::string garbage(4096, '\x5A');
  std::ofstream(registry.File(), std::ios::binary) << garbage;
  Key key;
  // Unlike a missing file, one that exists but is no database makes even a read fail with an I/O
  // error.
  EXPECT_EQ(OpenKey(key, u"Software"), ERROR_REGISTRY_IO_FAILED);
  EXPECT_EQ(WriteSetting(u"Software", 1), ERROR_REGISTRY_IO_FAILED);
  EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Software"), ERROR_REGISTRY_IO_FAILED);
  // Comparing all 4096 bytes shows that none of the three calls truncated, repaired or replaced
  // the file.
  EXPECT_EQ(ReadFile(registry.File()), garbage);
}

}  // namespace
}  // namespace test_support
