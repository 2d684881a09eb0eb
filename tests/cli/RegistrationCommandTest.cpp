/*
 * Runs the register, unregister and toggle-all-as-parts commands in a sandbox and checks what each
 * leaves for the runs after it. For registration the test process points LIMNER_REGISTRY at the
 * sandbox's file and lists the class keys itself; the toggle is judged by what it prints.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Registry.h"
#include "support/LimnerRun.h"

namespace {

// Sub-keys of HKCU\Software\Classes in the sandbox's registry.
std::vector<std::u16string> ClassKeys(const LimnerSandbox& box) {
  ::setenv("LIMNER_REGISTRY", box.Registry().c_str(), 1);
  std::vector<std::u16string> names;
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyExW(platform::HKEY_CURRENT_USER, u"Software\\Classes", 0,
                              platform::KEY_READ, &key) != platform::ERROR_SUCCESS) {
    return names;
  }
  for (platform::DWORD i = 0;; ++i) {
    char16_t name[256];
    // Goes in as the buffer's size and comes back as the name's length, so it is set anew for each
    // key.
    platform::DWORD length = 256;
    if (platform::RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        platform::ERROR_SUCCESS) {
      break;
    }
    names.emplace_back(name, length);
  }
  platform::RegCloseKey(key);
  return names;
}

TEST(RegisterCommand, RegisterThenUnregisterLeavesNoKeyOfOursBehind) {
  LimnerSandbox box;
  const auto registered = box.Run({"register"});
  ASSERT_EQ(registered.exitCode, 0) << registered.err;
  const auto keys = ClassKeys(box);
  // Shows that the key was there; otherwise its absence after unregister would prove nothing.
  EXPECT_NE(std::find(keys.begin(), keys.end(), u"KT380LMSymbolExtract.Extract"), keys.end());
  const auto unregistered = box.Run({"unregister"});
  ASSERT_EQ(unregistered.exitCode, 0) << unregistered.err;
  for (const auto& key : ClassKeys(box)) {
    EXPECT_EQ(key.find(u"KT380LMSymbolExtract"), std::u16string::npos);
  }
  ::unsetenv("LIMNER_REGISTRY");
}

TEST(ToggleCommand, PrintsTheNewStateAndKeepsItAcrossRuns) {
  LimnerSandbox box;
  EXPECT_EQ(box.Run({"toggle-all-as-parts"}).out, "extract all as parts: on\n");
  EXPECT_EQ(box.Run({"toggle-all-as-parts"}).out, "extract all as parts: off\n");
  EXPECT_EQ(box.Run({"toggle-all-as-parts"}).out, "extract all as parts: on\n");
}

}  // namespace
