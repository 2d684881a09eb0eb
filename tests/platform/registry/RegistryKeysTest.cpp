/*
 * Checks the registry functions for keys: creating, opening, listing, access rights, handles and
 * deletion. Each test makes a TempRegistry first and works below HKEY_CURRENT_USER, so it begins
 * with no keys. The calls under test are made directly where their exact arguments matter and
 * through the support helpers otherwise. Perform runs one operation on a given handle, and the
 * tests for access rights and for deleted keys both build on it. After a call that must fail, the
 * tests often look again through another handle or by path, to show that nothing changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/Strings.h"
#include "support/RegistryTestSupport.h"

namespace test_support {
namespace {

using namespace platform;

TEST(RegistryKeys, OpeningAMissingKeyFailsAndCreatesNothing) {
  TempRegistry registry;
  for (const char16_t* path : {u"Missing", u"Software\\Missing", u"Software\\Missing\\Deeper"}) {
    SCOPED_TRACE(ToUtf8(path));
    // Starts as a valid handle, so the null seen afterwards must have been written by the failing
    // call.
    HKEY key = HKEY_CURRENT_USER;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
  }
  // Failed opens do not even bring the registry's file into being.
  EXPECT_FALSE(std::filesystem::exists(registry.File()));

  // The same again with a parent that exists, where a key left behind would show up in the
  // listings below.
  Key software;
  CreateKey(software, u"Software");
  for (const char16_t* path : {u"Software\\Missing", u"Software\\Missing\\Deeper"}) {
    Key key;
    EXPECT_EQ(OpenKey(key, path), ERROR_FILE_NOT_FOUND);
  }
  EXPECT_EQ(SubKeyNames(HKEY_CURRENT_USER), std::vector<std::u16string>{u"Software"});
  EXPECT_TRUE(SubKeyNames(software.Get()).empty());
}

TEST(RegistryKeys, CreatingMakesEveryMissingKeyAlongThePath) {
  TempRegistry registry;
  struct Case {
    const char16_t* path;
    DWORD disposition;
  };
  // The order matters, as all cases share one registry: A\B\C is new the first time and found the
  // second, and A\B exists because the first case made it on the way. A single backslash at the
  // end is ignored.
  const Case cases[] = {
      {u"A\\B\\C", REG_CREATED_NEW_KEY},       {u"A\\B\\C", REG_OPENED_EXISTING_KEY},
      {u"A\\B", REG_OPENED_EXISTING_KEY},      {u"A\\B\\D", REG_CREATED_NEW_KEY},
      {u"A\\B\\D\\", REG_OPENED_EXISTING_KEY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.path));
    Key key;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, c.path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, key.Put(), &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, c.disposition);
  }
  for (const char16_t* path : {u"A", u"A\\B", u"A\\B\\C", u"A\\B\\D"}) {
    EXPECT_TRUE(KeyExists(path));
  }
  Key b;
  ASSERT_EQ(OpenKey(b, u"A\\B"), ERROR_SUCCESS);
  EXPECT_EQ(SubKeyNames(b.Get()), (std::vector<std::u16string>{u"C", u"D"}));
}

// A backslash at the start, a doubled one and a lone one are refused by create and open alike,
// unlike the single trailing one accepted above.
TEST(RegistryKeys, MalformedPathsAreRefused) {
  TempRegistry registry;
  Key existing;
  CreateKey(existing, u"A");
  for (const char16_t* path : {u"\\A", u"A\\\\B", u"\\"}) {
    SCOPED_TRACE(ToUtf8(path));
    Key key;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key.Put(), nullptr),
              ERROR_BAD_PATHNAME);
    EXPECT_EQ(OpenKey(key, path), ERROR_BAD_PATHNAME);
  }
  // A\\B is refused as a whole: B has not been made below A.
  EXPECT_EQ(SubKeyNames(existing.Get()), std::vector<std::u16string>{});
}

TEST(RegistryKeys, NamesMatchWhateverTheirCaseAndKeepTheirSpelling) {
  TempRegistry registry;
  struct Case {
    const char16_t* created;
    const char16_t* opened;
  };
  const Case cases[] = {
      {u"Software", u"SOFTWARE"},
      {u"Ärger", u"äRGER"},
      {u"Größe", u"GRÖSSE"},     // full case folding: ß matches ss
      {u"Σίσυφος", u"ΣΊΣΥΦΟΣ"},  // final sigma
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.created));
    Key created;
    CreateKey(created, c.created);
    Key opened;
    EXPECT_EQ(OpenKey(opened, c.opened), ERROR_SUCCESS);
    DWORD disposition = 0;
    Key again;
    // Creating under the other spelling must find the existing key and not make a second one
    // beside it.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, c.opened, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              again.Put(), &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  }
  // The listing is compared exactly, so it must hold the spelling used at creation; the count
  // shows that the second spelling added nothing.
  const std::vector<std::u16string> names = SubKeyNames(HKEY_CURRENT_USER);
  ASSERT_EQ(names.size(), std::size(cases));
  for (const Case& c : cases) {
    EXPECT_NE(std::find(names.begin(), names.end(), c.created), names.end());
  }
}

TEST(RegistryKeys, EnumerationIsCaselessAlphabeticalAndChecksTheBuffer) {
  TempRegistry registry;
  Key root;
  CreateKey(root, u"Root");
  // Made out of order and in mixed case: by character code GAMMA would come before beta, but the
  // expected order ignores case.
  for (const char16_t* name : {u"beta", u"Alpha", u"GAMMA"}) {
    Key child;
    ASSERT_EQ(RegCreateKeyExW(root.Get(), name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, child.Put(),
                              nullptr),
              ERROR_SUCCESS);
  }
  EXPECT_EQ(SubKeyNames(root.Get()), (std::vector<std::u16string>{u"Alpha", u"beta", u"GAMMA"}));

  char16_t name[8] = u"xxxxxxx";
  DWORD length = 5;  // "Alpha" needs 6 with its terminator
  EXPECT_EQ(RegEnumKeyExW(root.Get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);
  // The length counts the terminator on the way in but not on the way out: 6 is just enough for
  // Alpha and comes back as 5.
  length = 6;
  EXPECT_EQ(RegEnumKeyExW(root.Get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(std::u16string(name), u"Alpha");
  length = 8;
  // Three subkeys have the indexes 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(RegEnumKeyExW(root.Get(), 3, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
}

enum class Operation { kQuery, kSet, kDeleteValue, kCreateSubKey, kOpenSubKeyByCreate, kEnum };

// Expects a key laid out as the access test does it, with a DWORD named Value and a subkey
// Existing, and returns the call's status unchanged. Setting writes 7, which differs from the 1
// stored beforehand, so a write that got through can be seen.
LONG Perform(Operation operation, HKEY key) {
  DWORD size = 4;
  BYTE data[4] = {};
  Key sub;
  char16_t name[32];
  DWORD length = 32;
  switch (operation) {
    case Operation::kQuery:
      return RegQueryValueExW(key, u"Value", nullptr, nullptr, data, &size);
    case Operation::kSet:
      return SetValue(key, u"Value", REG_DWORD, DwordBytes(7));
    case Operation::kDeleteValue:
      return RegDeleteValueW(key, u"Value");
    case Operation::kCreateSubKey:
      return RegCreateKeyExW(key, u"New\\Deeper", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, sub.Put(),
                             nullptr);
    // The same function as for a new subkey, but this one exists, so a handle without the right to
    // create may still do it.
    case Operation::kOpenSubKeyByCreate:
      return RegCreateKeyExW(key, u"Existing", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, sub.Put(),
                             nullptr);
    case Operation::kEnum:
      return RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
  }
  // Reached by no operation listed above, and expected by no case.
  return -1;
}

TEST(RegistryKeys, AccessRightsOfTheHandleAreChecked) {
  struct Case {
    REGSAM access;
    Operation operation;
    LONG expected;
  };
  // KEY_READ covers querying and enumerating but not creating, and KEY_WRITE covers setting. The
  // narrower rights show that each operation asks for its own: a handle with KEY_QUERY_VALUE may
  // read a value but not list subkeys.
  const Case cases[] = {
      {KEY_QUERY_VALUE, Operation::kQuery, ERROR_SUCCESS},
      {KEY_QUERY_VALUE, Operation::kSet, ERROR_ACCESS_DENIED},
      {KEY_QUERY_VALUE, Operation::kDeleteValue, ERROR_ACCESS_DENIED},
      {KEY_QUERY_VALUE, Operation::kEnum, ERROR_ACCESS_DENIED},
      {KEY_SET_VALUE, Operation::kQuery, ERROR_ACCESS_DENIED},
      {KEY_SET_VALUE, Operation::kSet, ERROR_SUCCESS},
      {KEY_SET_VALUE, Operation::kDeleteValue, ERROR_SUCCESS},
      {KEY_READ, Operation::kCreateSubKey, ERROR_ACCESS_DENIED},
      {KEY_READ, Operation::kOpenSubKeyByCreate, ERROR_SUCCESS},
      {KEY_READ, Operation::kEnum, ERROR_SUCCESS},
      {KEY_CREATE_SUB_KEY, Operation::kCreateSubKey, ERROR_SUCCESS},
      {KEY_WRITE, Operation::kSet, ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "access " << c.access << ", operation " << static_cast<int>(c.operation));
    // A registry for each case, because the operations that succeed change it.
    TempRegistry registry;
    Key setup;
    CreateKey(setup, u"Settings\\Existing");
    // Moves setup from the subkey to Settings itself. It stays apart from the handle under test,
    // whose rights may not allow the checks at the end.
    CreateKey(setup, u"Settings");
    ASSERT_EQ(SetValue(setup.Get(), u"Value", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
    Key key;
    ASSERT_EQ(OpenKey(key, u"Settings", c.access), ERROR_SUCCESS);
    EXPECT_EQ(Perform(c.operation, key.Get()), c.expected);
    // A refused call changes nothing.
    if (c.expected == ERROR_ACCESS_DENIED) {
      EXPECT_EQ(QueryValue(setup.Get(), u"Value"), (RawValue{REG_DWORD, DwordBytes(1)}));
      EXPECT_EQ(SubKeyNames(setup.Get()), std::vector<std::u16string>{u"Existing"});
    }
  }
}

TEST(RegistryKeys, OnlyLiveHandlesAreAccepted) {
  TempRegistry registry;
  Key key;
  CreateKey(key, u"Settings");
  // Release takes the handle out of the wrapper, so that it is closed here by hand and not a
  // second time by the wrapper.
  const HKEY handle = key.Release();
  EXPECT_EQ(RegCloseKey(handle), ERROR_SUCCESS);
  int notAKey = 0;
  // A handle already closed, null, the address of something that is no key, and a predefined key
  // other than HKEY_CURRENT_USER.
  for (const HKEY bad : {handle, static_cast<HKEY>(nullptr), reinterpret_cast<HKEY>(&notAKey),
                         PredefinedKey(0x80000002u)}) {
    EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
    Key sub;
    EXPECT_EQ(RegOpenKeyExW(bad, u"", 0, KEY_READ, sub.Put()), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetValue(bad, u"Value", REG_DWORD, DwordBytes(1)), ERROR_INVALID_HANDLE);
  }
  // Closing the predefined key succeeds but has no effect: the next line still finds a key through
  // it.
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  EXPECT_TRUE(KeyExists(u"Settings"));
}

TEST(RegistryKeys, DeletingAKeyNeedsItToHaveNoSubKeys) {
  TempRegistry registry;
  Key key;
  CreateKey(key, u"A\\B\\C");
  // B still has C below it, so the call is refused and both stay. Once C is gone, B remains, since
  // deleting a key leaves its parent alone.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"A\\B"), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(KeyExists(u"A\\B\\C"));
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"a\\b\\c"), ERROR_SUCCESS);
  EXPECT_FALSE(KeyExists(u"A\\B\\C"));
  EXPECT_TRUE(KeyExists(u"A\\B"));
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"A\\B\\C"), ERROR_FILE_NOT_FOUND);
  // An empty name does not delete the key the handle stands for.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED);
}

// The handle outlives its key, and calls through it give ERROR_KEY_DELETED, not
// ERROR_INVALID_HANDLE.
TEST(RegistryKeys, AHandleToADeletedKeyReportsItDeleted) {
  TempRegistry registry;
  Key key;
  CreateKey(key, u"Gone");
  ASSERT_EQ(SetValue(key.Get(), u"Value", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Gone"), ERROR_SUCCESS);
  for (const Operation operation :
       {Operation::kQuery, Operation::kSet, Operation::kCreateSubKey, Operation::kEnum}) {
    SCOPED_TRACE(static_cast<int>(operation));
    EXPECT_EQ(Perform(operation, key.Get()), ERROR_KEY_DELETED);
  }
  // A key made anew under the same name is another key.
  Key again;
  CreateKey(again, u"Gone");
  // The old handle belongs to the deleted key and not to its name, so the write fails and the new
  // key has no value.
  EXPECT_EQ(Perform(Operation::kSet, key.Get()), ERROR_KEY_DELETED);
  EXPECT_FALSE(QueryValue(again.Get(), u"Value"));
  // A handle to a deleted key is still open and can be closed as usual.
  EXPECT_EQ(RegCloseKey(key.Release()), ERROR_SUCCESS);
}

TEST(RegistryKeys, DeletingATreeRemovesEverythingBelowIt) {
  TempRegistry registry;
  Key deep;
  CreateKey(deep, u"Tree\\A\\B\\C");
  ASSERT_EQ(SetValue(deep.Get(), u"V", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
  Key other;
  CreateKey(other, u"Tree\\D");
  Key kept;
  CreateKey(kept, u"Kept");

  // Unlike RegDeleteKeyW, this takes subkeys along, and the name matches whatever its case.
  EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"TREE"), ERROR_SUCCESS);
  EXPECT_FALSE(KeyExists(u"Tree"));
  EXPECT_TRUE(KeyExists(u"Kept"));
  EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Tree"), ERROR_FILE_NOT_FOUND);
  // Made again, the key starts empty.
  Key again;
  CreateKey(again, u"Tree\\A\\B\\C");
  // A value left behind by the deletion would turn up again here, under the same path.
  EXPECT_FALSE(QueryValue(again.Get(), u"V"));
}

TEST(RegistryKeys, DeletingATreeWithoutSubKeyEmptiesTheKeyAndKeepsIt) {
  TempRegistry registry;
  Key tree;
  CreateKey(tree, u"Tree");
  ASSERT_EQ(SetValue(tree.Get(), u"V", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
  Key child;
  CreateKey(child, u"Tree\\Child\\Grandchild");
  ASSERT_EQ(SetValue(child.Get(), u"W", REG_DWORD, DwordBytes(2)), ERROR_SUCCESS);

  // With no subkey named, the handle's own key loses its values and everything below it but is not
  // deleted itself.
  EXPECT_EQ(RegDeleteTreeW(tree.Get(), nullptr), ERROR_SUCCESS);
  EXPECT_TRUE(KeyExists(u"Tree"));
  EXPECT_TRUE(SubKeyNames(tree.Get()).empty());
  EXPECT_FALSE(QueryValue(tree.Get(), u"V"));
  // The handle still works after the call, where one to a deleted key would give
  // ERROR_KEY_DELETED.
  EXPECT_EQ(SetValue(tree.Get(), u"V", REG_DWORD, DwordBytes(3)), ERROR_SUCCESS);
}

}  // namespace
}  // namespace test_support
