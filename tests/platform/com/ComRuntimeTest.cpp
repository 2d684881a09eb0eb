/*
 * Exercises the COM runtime that finds class objects, loads their libraries and resolves ProgIDs.
 * A class is looked for first among the objects the program registered itself and then at the
 * InprocServer32 path in the registry. The stages of a failed load have result codes of their own,
 * and the cases tell them apart. Tests that use the registry create a TempRegistry before they
 * write or look up anything. Unusable libraries are made from a missing path, a text file and
 * libc, which loads but lacks the needed export.
 */
#include <gnu/libc-version.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Com.h"
#include "platform/Strings.h"
#include "support/RegistryReading.h"

namespace {

using platform::ComPtr;
using platform::Guid;
using platform::HRESULT;
using platform::IUnknown;

const Guid kClass{0x0BADF00D, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
// Differs from kClass in the last byte only, so a lookup that compares less than the whole
// identifier would take one for the other.
const Guid kOther{0x0BADF00D, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 9}};

// A class object that counts its references, standing in for a program's own class.
class CountingClassObject final : public platform::IClassFactory {
 public:
  HRESULT QueryInterface(const Guid& iid, void** object) override {
    if (iid == platform::IID_IUnknown || iid == platform::IID_IClassFactory) {
      *object = static_cast<platform::IClassFactory*>(this);
      // The caller owns the reference handed out, and the test gives it back before it checks the
      // final count.
      AddRef();
      return platform::S_OK;
    }
    *object = nullptr;
    return platform::E_NOINTERFACE;
  }
  std::uint32_t AddRef() override { return ++references; }
  // Does not delete at zero: the object lives on the test's stack, and the test still reads the
  // count after the last release.
  std::uint32_t Release() override { return --references; }
  HRESULT CreateInstance(IUnknown*, const Guid&, void** object) override {
    *object = nullptr;
    // The counter and the E_FAIL let the test see that CoCreateInstance asked this very object and
    // passed its answer on.
    ++instancesAsked;
    return platform::E_FAIL;
  }
  HRESULT LockServer(bool) override { return platform::S_OK; }

  // Starts at 0, not 1, so the number is exactly what the runtime and its callers hold.
  std::uint32_t references = 0;
  int instancesAsked = 0;
};

// For kClass this gives
// Software\Classes\CLSID\{0BADF00D-1234-5678-0102-030405060708}\InprocServer32. The unnamed value
// of that key is the library's path.
std::u16string ServerKey(const Guid& clsid) {
  return u"Software\\Classes\\CLSID\\" + clsid.ToString() + u"\\InprocServer32";
}

// A library that surely exports no DllGetClassObject. (Not strlen: sanitizers take it over.)
std::string PathOfLibc() {
  // The address of a function that libc defines leads to the file it was loaded from, wherever the
  // system keeps it.
  return platform::ModulePathOf(reinterpret_cast<const void*>(&gnu_get_libc_version));
}

TEST(ClassObjectTable, ProgramsOwnClassComesFirstUntilRevoked) {
  TempRegistry registry;
  // The registry names a library that does not exist: only the program's own class
  // object can answer while it is registered.
  ASSERT_TRUE(WriteString(ServerKey(kClass), u"", u"/nowhere/missing.so"));
  CountingClassObject own;
  std::uint32_t cookie = 0;
  ASSERT_EQ(platform::CoRegisterClassObject(kClass, &own, &cookie), platform::S_OK);
  // The registration holds one reference of its own until it is revoked.
  EXPECT_EQ(own.references, 1u);

  ComPtr<platform::IClassFactory> factory;
  ASSERT_EQ(platform::CoGetClassObject(kClass, platform::IID_IClassFactory, factory.PutVoid()),
            platform::S_OK);
  EXPECT_EQ(factory.Get(), &own);
  // The pointer holds a second reference, which must be gone for the count to reach 0 at the
  // revocation.
  factory.Reset();
  ComPtr<IUnknown> instance;
  EXPECT_EQ(platform::CoCreateInstance(kClass, nullptr, platform::IID_IUnknown, instance.PutVoid()),
            platform::E_FAIL);
  EXPECT_EQ(own.instancesAsked, 1);
  // Another class is not served by it.
  EXPECT_EQ(platform::CoGetClassObject(kOther, platform::IID_IClassFactory, factory.PutVoid()),
            platform::REGDB_E_CLASSNOTREG);

  // With the program's own object gone the registry decides again, and the missing library turns
  // the answer into CO_E_DLLNOTFOUND.
  ASSERT_EQ(platform::CoRevokeClassObject(cookie), platform::S_OK);
  EXPECT_EQ(own.references, 0u);
  // A cookie is good for one revocation; the second finds nothing under it.
  EXPECT_EQ(platform::CoRevokeClassObject(cookie), platform::E_INVALIDARG);
  EXPECT_EQ(platform::CoGetClassObject(kClass, platform::IID_IClassFactory, factory.PutVoid()),
            platform::CO_E_DLLNOTFOUND);
}

struct ServerCase {
  const char* name;
  // The InprocServer32 value to register, given the test's temporary folder; nothing
  // for a class without registration.
  std::optional<std::string> (*server)(const std::string& folder);
  HRESULT expected;
  // A piece of text that LastComError() must contain, so that two cases with the same code are
  // still told apart.
  const char* reasonMentions;
};

class BrokenServer : public testing::TestWithParam<ServerCase> {};

TEST_P(BrokenServer, ReportsWhyTheClassCannotBeLoaded) {
  TempRegistry registry;
  const auto server = GetParam().server(registry.Folder().string());
  // No value writes no key at all, while an empty string writes a key with an empty path. Both end
  // in REGDB_E_CLASSNOTREG, but with different reasons.
  if (server) {
    ASSERT_TRUE(WriteString(ServerKey(kClass), u"", platform::FromUtf8(*server)));
  }
  ComPtr<IUnknown> instance;
  EXPECT_EQ(platform::CoCreateInstance(kClass, nullptr, platform::IID_IUnknown, instance.PutVoid()),
            GetParam().expected);
  EXPECT_FALSE(instance);
  EXPECT_NE(platform::LastComError().find(GetParam().reasonMentions), std::string::npos)
      << platform::LastComError();
}

// The codes split by stage: no usable registration, no file at the path, and a file that is there
// but cannot serve, either because it is no library or because DllGetClassObject is absent. The
// first case expects the class in text form, where the trailing bytes 1 to 8 print as
// 0102-030405060708.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenServer,
    testing::Values(
        ServerCase{"NotRegistered", [](const std::string&) { return std::optional<std::string>(); },
                   platform::REGDB_E_CLASSNOTREG, "{0BADF00D-1234-5678-0102-030405060708}"},
        ServerCase{"EmptyPath", [](const std::string&) { return std::optional<std::string>(""); },
                   platform::REGDB_E_CLASSNOTREG, "no library registered"},
        ServerCase{"MissingFile",
                   [](const std::string& folder) {
                     return std::optional<std::string>(folder + "/gone.so");
                   },
                   platform::CO_E_DLLNOTFOUND, "gone.so"},
        ServerCase{"NotALibrary",
                   [](const std::string& folder) {
                     return std::optional<std::string>(
                         WriteFile(folder, "text.so", "this is no shared object\n"));
                   },
                   platform::CO_E_ERRORINDLL, "text.so"},
        ServerCase{"LibraryWithoutTheExport",
                   [](const std::string&) { return std::optional<std::string>(PathOfLibc()); },
                   platform::CO_E_ERRORINDLL, "does not export DllGetClassObject"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RegisterCase {
  const char* name;
  // Builds the path from the test's temporary folder; a case that needs a file there creates it at
  // this point.
  std::string (*library)(const std::string& folder);
  HRESULT expected;
};

class RegisterBrokenServer : public testing::TestWithParam<RegisterCase> {};

TEST_P(RegisterBrokenServer, FailsWithoutTouchingTheRegistry) {
  TempRegistry registry;
  const std::string library = GetParam().library(registry.Folder().string());
  EXPECT_EQ(platform::RegisterServer(library), GetParam().expected);
  // Unregistering must fail with the same code as registering; an unusable library is not treated
  // as already unregistered.
  EXPECT_EQ(platform::UnregisterServer(library), GetParam().expected);
  // Not even a parent key may be left by the failed attempts.
  EXPECT_TRUE(KeysBelow(u"Software").empty());
}

// An empty path counts as a missing file here, unlike in BrokenServer, where an empty registered
// value means that the class is not registered.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterBrokenServer,
    testing::Values(
        RegisterCase{"MissingFile", [](const std::string& f) { return f + "/gone.so"; },
                     platform::CO_E_DLLNOTFOUND},
        RegisterCase{"EmptyPath", [](const std::string&) { return std::string(); },
                     platform::CO_E_DLLNOTFOUND},
        RegisterCase{"NotALibrary",
                     [](const std::string& f) { return WriteFile(f, "text.so", "#!/bin/sh\n"); },
                     platform::CO_E_ERRORINDLL},
        RegisterCase{"LibraryWithoutTheExport", [](const std::string&) { return PathOfLibc(); },
                     platform::CO_E_ERRORINDLL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModulePathOf, NamesTheFileThatHoldsTheAddress) {
  // Static storage puts the variable inside the program's image; a plain local would lie on the
  // stack, which belongs to no file.
  static const int inThisProgram = 0;
  // /proc/self/exe is a link to the running program, so it is resolved before the two paths are
  // compared.
  EXPECT_EQ(platform::ModulePathOf(&inThisProgram),
            std::filesystem::canonical("/proc/self/exe").string());
  const std::string libc = PathOfLibc();
  EXPECT_TRUE(std::filesystem::path(libc).is_absolute()) << libc;
  EXPECT_NE(libc.find("libc"), std::string::npos) << libc;
  // Resolving the path again must change nothing, so it has no links or relative parts left in it.
  EXPECT_EQ(libc, std::filesystem::canonical(libc).string());
  EXPECT_EQ(platform::ModulePathOf(nullptr), "");
}

struct ProgIdCase {
  const char* name;
  // Kept apart from registeredAt, so a case can register one name and look up another.
  std::u16string asked;
  std::u16string registeredAt;  // the key below Software\Classes holding the CLSID key
  std::u16string registeredClsid;
  HRESULT expected;
};

class ProgIdLookup : public testing::TestWithParam<ProgIdCase> {};

TEST_P(ProgIdLookup, AnswersOnlyForAWellFormedRegistration) {
  TempRegistry registry;
  const ProgIdCase& c = GetParam();
  ASSERT_TRUE(
      WriteString(u"Software\\Classes\\" + c.registeredAt + u"\\CLSID", u"", c.registeredClsid));
  Guid clsid;
  EXPECT_EQ(platform::CLSIDFromProgID(c.asked, &clsid), c.expected);
  if (c.expected == platform::S_OK) {
    EXPECT_EQ(clsid, kClass);
  }
}

// The text form of kClass. Both must change together, or the successful lookups would be compared
// with the wrong identifier.
const std::u16string kClassText = u"{0BADF00D-1234-5678-0102-030405060708}";

// Letter case is ignored both in the name and in the hex digits of the value. A value without
// braces is malformed although its digits are right. The Backslash case is refused even though the
// key it asks for has been written.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgIdLookup,
    testing::Values(
        ProgIdCase{"Registered", u"Some.Thing", u"Some.Thing", kClassText, platform::S_OK},
        ProgIdCase{"OtherLetterCase", u"some.THING", u"Some.Thing",
                   u"{0badf00d-1234-5678-0102-030405060708}", platform::S_OK},
        ProgIdCase{"NotRegistered", u"Other.Thing", u"Some.Thing", kClassText,
                   platform::CO_E_CLASSSTRING},
        ProgIdCase{"MalformedValue", u"Some.Thing", u"Some.Thing",
                   u"0BADF00D-1234-5678-0102-030405060708", platform::CO_E_CLASSSTRING},
        ProgIdCase{"EmptyValue", u"Some.Thing", u"Some.Thing", u"", platform::CO_E_CLASSSTRING},
        ProgIdCase{"EmptyProgId", u"", u"Some.Thing", kClassText, platform::CO_E_CLASSSTRING},
        // A key further down the tree is no ProgID.
        ProgIdCase{"Backslash", u"Some\\Thing", u"Some\\Thing", kClassText,
                   platform::CO_E_CLASSSTRING}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
