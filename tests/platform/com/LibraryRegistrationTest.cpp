/*
 * Registers the built library in a temporary registry and uses it from the outside: by ProgID,
 * through the COM runtime and through its own DllCanUnloadNow export. The parameterized tests run
 * once for each of two classes, with registration in SetUp() and the release of idle libraries in
 * TearDown(). The tests after them check what registering replaces and what unregistering removes
 * or leaves. Creating an instance needs the registration first, since the runtime finds the
 * library by the path written there.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "commands/ClassIdentity.h"
#include "platform/Com.h"
#include "platform/Strings.h"
#include "support/RegistryReading.h"

using symbol_extract::CLSID_Extract;
using symbol_extract::CLSID_ExtractAllAsParts;
using symbol_extract::IID__Extract;
using symbol_extract::IID__ExtractAllAsParts;
using symbol_extract::kExtractAllAsPartsProgId;
using symbol_extract::kExtractHelpString;
using symbol_extract::kExtractProgId;
using symbol_extract::LIBID_KT380LMSymbolExtract;

namespace {

using platform::ComPtr;
using platform::Guid;
using platform::IUnknown;

const std::u16string kClasses = u"Software\\Classes";

// Key(u"Other.Thing\\CLSID") gives Software\Classes\Other.Thing\CLSID.
std::u16string Key(const std::u16string& below) { return kClasses + u"\\" + below; }

std::u16string LibraryFile() {
  // Links and relative parts are resolved, because the registration is expected to hold the
  // library's real path, not the spelling passed to RegisterServer().
  return platform::FromUtf8(std::filesystem::canonical(LIMNER_LIBRARY_PATH).string());
}

struct ClassCase {
  const char* name;
  Guid clsid;
  std::u16string progId;
  std::u16string description;
  Guid defaultInterface;
  // The default interface of the other class, which an instance of this one must refuse.
  Guid otherInterface;
};

const ClassCase kExtract{"Extract",          CLSID_Extract, kExtractProgId,
                         kExtractHelpString, IID__Extract,  IID__ExtractAllAsParts};
const ClassCase kExtractAllAsParts{"ExtractAllAsParts",      CLSID_ExtractAllAsParts,
                                   kExtractAllAsPartsProgId, u"ExtractAllAsParts",
                                   IID__ExtractAllAsParts,   IID__Extract};

// The library as the loader has it, for asking its exports directly while the runtime
// holds it; empty when it is not loaded.
class LoadedLibrary {
 public:
  // RTLD_NOLOAD finds only a library that is already in the process, so this check cannot bring it
  // in by itself. A handle found this way still adds a reference, which the destructor gives back.
  LoadedLibrary() : handle_(dlopen(LIMNER_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD)) {}
  ~LoadedLibrary() {
    if (handle_) dlclose(handle_);
  }
  // A copy would close the same handle twice.
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // Callers check operator bool first, as a null handle makes dlsym() search the program's default
  // scope instead of this library. E_FAIL for an absent export matches neither S_OK nor S_FALSE,
  // so either expectation would fail.
  platform::HRESULT CanUnloadNow() const {
    auto function =
        reinterpret_cast<platform::DllCanUnloadNowFn>(dlsym(handle_, "DllCanUnloadNow"));
    return function ? function() : platform::E_FAIL;
  }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  void* handle_;
};

class RegisteredLibrary : public testing::TestWithParam<ClassCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(platform::RegisterServer(LIMNER_LIBRARY_PATH), platform::S_OK);
  }
  // The test body's pointers are gone by now, so the runtime can let the library go before the
  // next test.
  void TearDown() override { platform::CoFreeUnusedLibraries(); }

  // As a member it exists before SetUp() registers anything and outlasts TearDown().
  TempRegistry registry_;
};

// The links must run both ways, from class to ProgID and from ProgID to class, and both keys carry
// the same description. The type library is expected under version 1.0.
TEST_P(RegisteredLibrary, WritesTheClassKeys) {
  const ClassCase& c = GetParam();
  const std::u16string classKey = Key(u"CLSID\\" + c.clsid.ToString());
  EXPECT_EQ(ReadString(classKey), c.description);
  EXPECT_EQ(ReadString(classKey + u"\\InprocServer32"), LibraryFile());
  EXPECT_EQ(ReadString(classKey + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
  EXPECT_EQ(ReadString(classKey + u"\\ProgID"), c.progId);
  EXPECT_EQ(ReadString(classKey + u"\\TypeLib"), LIBID_KT380LMSymbolExtract.ToString());
  EXPECT_EQ(ReadString(Key(c.progId)), c.description);
  EXPECT_EQ(ReadString(Key(c.progId + u"\\CLSID")), c.clsid.ToString());
  EXPECT_EQ(ReadString(Key(u"TypeLib\\" + LIBID_KT380LMSymbolExtract.ToString() + u"\\1.0")),
            u"KT380LMSymbolExtract");
}

TEST_P(RegisteredLibrary, FindsTheClassByProgIdInAnyLetterCase) {
  Guid clsid;
  ASSERT_EQ(platform::CLSIDFromProgID(GetParam().progId, &clsid), platform::S_OK);
  EXPECT_EQ(clsid, GetParam().clsid);
  Guid again;
  // The key was written in the letter case of progId; asking in lower case must still lead to the
  // same class.
  ASSERT_EQ(platform::CLSIDFromProgID(platform::ToLower(GetParam().progId), &again),
            platform::S_OK);
  EXPECT_EQ(again, GetParam().clsid);
}

TEST_P(RegisteredLibrary, CreatesAnInstanceAnsweringItsInterfacesOnly) {
  const ClassCase& c = GetParam();
  Guid clsid;
  // Goes from name to class before creating, as a client that knows only the ProgID does.
  ASSERT_EQ(platform::CLSIDFromProgID(c.progId, &clsid), platform::S_OK);
  ComPtr<IUnknown> instance;
  ASSERT_EQ(platform::CoCreateInstance(clsid, nullptr, c.defaultInterface, instance.PutVoid()),
            platform::S_OK)
      << platform::LastComError();
  ASSERT_TRUE(instance);

  ComPtr<IUnknown> asked;
  EXPECT_EQ(instance->QueryInterface(platform::IID_IUnknown, asked.PutVoid()), platform::S_OK);
  EXPECT_TRUE(asked);
  EXPECT_EQ(instance->QueryInterface(c.defaultInterface, asked.PutVoid()), platform::S_OK);
  EXPECT_TRUE(asked);
  // An instance is neither the other command nor its own class object, so both requests must fail.
  for (const Guid& iid : {c.otherInterface, platform::IID_IClassFactory}) {
    // Non-null at first, so the null below must come from the refusing call.
    void* object = &asked;
    EXPECT_EQ(instance->QueryInterface(iid, &object), platform::E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
  }
  // A class that cannot be aggregated refuses an outer object.
  ComPtr<IUnknown> aggregated;
  // The live instance serves as the outer object, and IUnknown is asked for so that the interface
  // cannot be the reason for the refusal.
  EXPECT_EQ(platform::CoCreateInstance(clsid, instance.Get(), platform::IID_IUnknown,
                                       aggregated.PutVoid()),
            platform::CLASS_E_NOAGGREGATION);
  EXPECT_FALSE(aggregated);
}

TEST_P(RegisteredLibrary, StaysLoadedWhileAnInstanceOrALockLives) {
  const ClassCase& c = GetParam();
  ComPtr<IUnknown> instance;
  ASSERT_EQ(
      platform::CoCreateInstance(c.clsid, nullptr, platform::IID_IUnknown, instance.PutVoid()),
      platform::S_OK)
      << platform::LastComError();
  // Taken after the instance exists, because the handle stays null unless the library is loaded.
  // It then keeps the code in memory until the test ends, so CanUnloadNow() can be called whatever
  // the runtime lets go.
  const LoadedLibrary library;
  ASSERT_TRUE(library);
  EXPECT_EQ(library.CanUnloadNow(), platform::S_FALSE);
  // The runtime asks the library and keeps it: the instance still works afterwards.
  platform::CoFreeUnusedLibraries();
  ComPtr<IUnknown> asked;
  EXPECT_EQ(instance->QueryInterface(c.defaultInterface, asked.PutVoid()), platform::S_OK);
  // asked and instance each hold a reference to the command, so both must be released before S_OK
  // can follow.
  asked.Reset();
  instance.Reset();
  EXPECT_EQ(library.CanUnloadNow(), platform::S_OK);

  ComPtr<platform::IClassFactory> factory;
  ASSERT_EQ(platform::CoGetClassObject(c.clsid, platform::IID_IClassFactory, factory.PutVoid()),
            platform::S_OK);
  // A held class object keeps the library too: its code lives there.
  EXPECT_EQ(library.CanUnloadNow(), platform::S_FALSE);
  // From here on the lock does the holding: the class object is released next, and the answer must
  // stay S_FALSE.
  EXPECT_EQ(factory->LockServer(true), platform::S_OK);
  factory.Reset();
  EXPECT_EQ(library.CanUnloadNow(), platform::S_FALSE);
  // Unlocking needs a class object, and a newly fetched one will do, as the count is the
  // library's. The first unlock brings it from 1 to 0; the second finds nothing to undo.
  ASSERT_EQ(platform::CoGetClassObject(c.clsid, platform::IID_IClassFactory, factory.PutVoid()),
            platform::S_OK);
  EXPECT_EQ(factory->LockServer(false), platform::S_OK);
  EXPECT_EQ(factory->LockServer(false), platform::E_UNEXPECTED);
  // The class object was the last thing holding the library once the lock was undone.
  factory.Reset();
  EXPECT_EQ(library.CanUnloadNow(), platform::S_OK);
}

INSTANTIATE_TEST_SUITE_P(Classes, RegisteredLibrary, testing::Values(kExtract, kExtractAllAsParts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LibraryRegistration, CreatingAgainAfterTheLibraryWasLetGoLoadsItAgain) {
  TempRegistry registry;
  ASSERT_EQ(platform::RegisterServer(LIMNER_LIBRARY_PATH), platform::S_OK);
  for (int round = 0; round < 2; ++round) {
    ComPtr<IUnknown> instance;
    ASSERT_EQ(platform::CoCreateInstance(CLSID_Extract, nullptr, IID__Extract, instance.PutVoid()),
              platform::S_OK)
        << platform::LastComError();
    // Released before the cleanup, since a live instance makes the library answer that it must
    // stay, and the second round would then not test a reload.
    instance.Reset();
    platform::CoFreeUnusedLibraries();
  }
}

TEST(LibraryRegistration, UnregisteringLeavesNoKeyOfOursAndTouchesNothingElse) {
  TempRegistry registry;
  // Another component's registration, which must come through untouched.
  const std::u16string otherClass = u"CLSID\\{11111111-2222-3333-4444-555555555555}";
  ASSERT_TRUE(WriteString(Key(otherClass), u"", u"Other"));
  ASSERT_TRUE(WriteString(Key(otherClass + u"\\InprocServer32"), u"", u"/opt/other.so"));
  ASSERT_TRUE(
      WriteString(Key(u"Other.Thing\\CLSID"), u"", u"{11111111-2222-3333-4444-555555555555}"));
  // The same type library under another version: unregistering may remove 1.0 but neither this key
  // nor the parent they share.
  ASSERT_TRUE(WriteString(Key(u"TypeLib\\" + LIBID_KT380LMSymbolExtract.ToString() + u"\\2.0"), u"",
                          u"a later version"));
  const std::set<std::u16string> before = KeysBelow(kClasses);

  ASSERT_EQ(platform::RegisterServer(LIMNER_LIBRARY_PATH), platform::S_OK);
  // Proves that registering added keys; otherwise the equality after unregistering would hold
  // without anything having been removed.
  EXPECT_GT(KeysBelow(kClasses).size(), before.size());
  ASSERT_EQ(platform::UnregisterServer(LIMNER_LIBRARY_PATH), platform::S_OK);

  EXPECT_EQ(KeysBelow(kClasses), before);
  // The sets compare keys, so one value is read back to see that the contents survived too.
  EXPECT_EQ(ReadString(Key(otherClass + u"\\InprocServer32")), u"/opt/other.so");
  Guid clsid;
  // Neither route may find the class any more: the name no longer resolves, and the identifier has
  // no library registered.
  EXPECT_EQ(platform::CLSIDFromProgID(kExtractProgId, &clsid), platform::CO_E_CLASSSTRING);
  ComPtr<IUnknown> instance;
  EXPECT_EQ(platform::CoCreateInstance(CLSID_Extract, nullptr, platform::IID_IUnknown,
                                       instance.PutVoid()),
            platform::REGDB_E_CLASSNOTREG);
}

TEST(LibraryRegistration, UnregisteringAFreshRegistryLeavesOnlyTheEmptyClassFolders) {
  TempRegistry registry;
  ASSERT_EQ(platform::RegisterServer(LIMNER_LIBRARY_PATH), platform::S_OK);
  ASSERT_EQ(platform::UnregisterServer(LIMNER_LIBRARY_PATH), platform::S_OK);
  // Unregistering twice is no failure: the keys are gone either way.
  ASSERT_EQ(platform::UnregisterServer(LIMNER_LIBRARY_PATH), platform::S_OK);
  // CLSID and TypeLib are folders that other components use too, so they stay even when empty. The
  // ProgID keys, which sit directly below Software\Classes, must be gone.
  EXPECT_EQ(KeysBelow(kClasses), (std::set<std::u16string>{u"CLSID", u"TypeLib"}));
}

TEST(LibraryRegistration, RegisteringAgainReplacesWhatAnEarlierRegistrationLeft) {
  TempRegistry registry;
  const std::u16string server = Key(u"CLSID\\" + CLSID_Extract.ToString() + u"\\InprocServer32");
  ASSERT_TRUE(WriteString(server, u"", u"/old/place/KT380LMSymbolExtract.so"));
  // Writing a new path over the old one would leave this extra value in place, so its absence
  // later shows that the old contents of the key were removed.
  ASSERT_TRUE(WriteString(server, u"Stale", u"left over"));
  ASSERT_EQ(platform::RegisterServer(LIMNER_LIBRARY_PATH), platform::S_OK);
  EXPECT_EQ(ReadString(server), LibraryFile());
  EXPECT_EQ(ReadString(server, u"Stale"), std::nullopt);
}

}  // namespace
