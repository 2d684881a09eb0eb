/*
 * Checks that RegisterLibraryClasses stores a library path unchanged in the registry, or returns
 * SELFREG_E_CLASS when the path cannot be registered or the registry cannot be written. Each test
 * uses its own TempRegistry.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/ClassIdentity.h"
#include "commands/Registration.h"
#include "platform/Com.h"
#include "platform/Strings.h"
#include "support/RegistryReading.h"

using symbol_extract::CLSID_Extract;
using symbol_extract::RegisterLibraryClasses;

namespace {

std::u16string ServerKey() {
  return u"Software\\Classes\\CLSID\\" + CLSID_Extract.ToString() + u"\\InprocServer32";
}

struct PathCase {
  const char* name;
  std::string path;
  // False for a relative path, an empty one and one that is not valid UTF-8. Spaces and characters
  // of several bytes are no reason to refuse.
  bool registrable;
};

class LibraryPath : public testing::TestWithParam<PathCase> {};

// The host loads the library by the registered text, so it must name the file exactly.
TEST_P(LibraryPath, IsRegisteredExactlyOrNotAtAll) {
  TempRegistry registry;
  const PathCase& c = GetParam();
  EXPECT_EQ(RegisterLibraryClasses(c.path),
            c.registrable ? platform::S_OK : platform::SELFREG_E_CLASS);
  if (c.registrable) {
    // The stored text is compared as UTF-16 and then converted back. The second check notices a
    // conversion that loses characters, which would look the same on both sides of the first.
    EXPECT_EQ(ReadString(ServerKey()), platform::FromUtf8(c.path));
    EXPECT_EQ(platform::ToUtf8(*ReadString(ServerKey())), c.path);
  } else {
    // A refused path must leave no key at all, not merely no server path.
    EXPECT_TRUE(KeysBelow(u"Software").empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryPath,
    testing::Values(PathCase{"Plain", "/opt/limner/KT380LMSymbolExtract.so", true},
                    PathCase{"AnyCharacter",
                             "/home/ana/Zeichnungen \xE2\x80\x93 \xC3\x98re/\xE6\xBC\xA2 lib.so",
                             true},
                    PathCase{"Relative", "lib/KT380LMSymbolExtract.so", false},
                    PathCase{"Empty", "", false},
                    PathCase{"NotText", "/opt/\xFF\xFE/KT380LMSymbolExtract.so", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Registration, FailsWhenTheRegistryCannotBeWritten) {
  TempRegistry scratch;
  // The registry's folder would have to be made below a plain file.
  const std::string file = WriteFile(scratch.Folder().string(), "plain", "x");
  // A plain file cannot contain a folder, so creating this path fails whatever rights the user
  // running the test has.
  setenv("LIMNER_REGISTRY", (file + "/registry.sqlite").c_str(), 1);
  EXPECT_EQ(RegisterLibraryClasses("/opt/limner/KT380LMSymbolExtract.so"),
            platform::SELFREG_E_CLASS);
}

}  // namespace
