// An atomic update of the registry: what its calls change takes effect together, or
// not at all; a call inside it that fails undoes only its own part.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "support/RegistryTestSupport.h"

namespace test_support {
namespace {

using namespace platform;

class RegistryUpdate : public SettingsKeyTest {};

TEST_F(RegistryUpdate, ChangesTakeEffectTogether) {
  // The callback returns nothing, so the code compared here is that of the update as a whole. The
  // results of calls within it have to be checked inside the callback.
  EXPECT_EQ(RegUpdateAtomically([&] {
              EXPECT_EQ(SetValue(Settings(), u"A", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
              // Read back inside the update: it sees its own change.
              EXPECT_EQ(QueryValue(Settings(), u"A")->data, DwordBytes(1));
              EXPECT_EQ(SetValue(Settings(), u"B", REG_DWORD, DwordBytes(2)), ERROR_SUCCESS);
            }),
            ERROR_SUCCESS);
  EXPECT_EQ(QueryValue(Settings(), u"A")->data, DwordBytes(1));
  EXPECT_EQ(QueryValue(Settings(), u"B")->data, DwordBytes(2));
}

TEST_F(RegistryUpdate, AnUpdateThatThrowsChangesNothing) {
  ASSERT_EQ(SetValue(Settings(), u"A", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
  // The exception reaches the caller as it is instead of turning into an error code, and both
  // writes before it are undone: A goes back from 5 to 1, and New never comes to exist.
  EXPECT_THROW(RegUpdateAtomically([&] {
                 SetValue(Settings(), u"A", REG_DWORD, DwordBytes(5));
                 SetValue(Settings(), u"New", REG_DWORD, DwordBytes(6));
                 throw std::runtime_error("stopped halfway");
               }),
               std::runtime_error);
  EXPECT_EQ(QueryValue(Settings(), u"A")->data, DwordBytes(1));
  EXPECT_FALSE(QueryValue(Settings(), u"New"));
  // The registry is free again afterwards.
  EXPECT_EQ(SetValue(Settings(), u"A", REG_DWORD, DwordBytes(3)), ERROR_SUCCESS);
}

TEST_F(RegistryUpdate, AFailedCallInsideKeepsTheOthers) {
  EXPECT_EQ(RegUpdateAtomically([&] {
              EXPECT_EQ(SetValue(Settings(), u"A", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
              // The null handle is reported through the return value only. Since the callback then
              // ends normally, the update still commits A; an error code inside does not cancel it
              // as an exception does.
              EXPECT_EQ(SetValue(nullptr, u"B", REG_DWORD, DwordBytes(2)), ERROR_INVALID_HANDLE);
            }),
            ERROR_SUCCESS);
  EXPECT_EQ(QueryValue(Settings(), u"A")->data, DwordBytes(1));
}

// A look at the registry reads under one lock and never changes anything.
class RegistryLook : public SettingsKeyTest {};

TEST_F(RegistryLook, ReadsSucceedAndChangesAreRefusedWithoutEffect) {
  ASSERT_EQ(SetValue(Settings(), u"A", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
  // Each refusal comes back from the call that tried the change; the look itself still ends with
  // ERROR_SUCCESS.
  EXPECT_EQ(RegReadAtomically([&] {
              EXPECT_EQ(QueryValue(Settings(), u"A")->data, DwordBytes(1));
              // Storing what is there changes nothing, so it may be done.
              EXPECT_EQ(SetValue(Settings(), u"A", REG_DWORD, DwordBytes(1)), ERROR_SUCCESS);
              // The same call as above, but 2 differs from the stored 1, so this one would be a
              // real change.
              EXPECT_EQ(SetValue(Settings(), u"A", REG_DWORD, DwordBytes(2)), ERROR_ACCESS_DENIED);
              EXPECT_EQ(SetValue(Settings(), u"New", REG_DWORD, DwordBytes(3)),
                        ERROR_ACCESS_DENIED);
              // Deleting is a change too, even though it brings no new data.
              EXPECT_EQ(RegDeleteValueW(Settings(), u"A"), ERROR_ACCESS_DENIED);
              Key created;
              EXPECT_EQ(RegCreateKeyExW(Settings(), u"Child", 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_ALL_ACCESS, nullptr, created.Put(), nullptr),
                        ERROR_ACCESS_DENIED);
              // An update cannot start inside a look.
              bool ran = false;
              // Refused before the callback is run, so nothing inside it can have had an effect.
              EXPECT_EQ(RegUpdateAtomically([&] { ran = true; }), ERROR_ACCESS_DENIED);
              EXPECT_FALSE(ran);
            }),
            ERROR_SUCCESS);
  // Checked again outside the look, to show that none of the refused calls took effect once it
  // ended.
  EXPECT_EQ(QueryValue(Settings(), u"A")->data, DwordBytes(1));
  EXPECT_FALSE(QueryValue(Settings(), u"New"));
  EXPECT_FALSE(KeyExists(u"Settings\\Child"));
}

TEST_F(RegistryLook, ALookInsideAnUpdateSeesAndKeepsItsChanges) {
  EXPECT_EQ(RegUpdateAtomically([&] {
              // ASSERT_EQ leaves only the enclosing lambda, not the test, and compiles here
              // because the lambda returns void.
              ASSERT_EQ(SetValue(Settings(), u"A", REG_DWORD, DwordBytes(4)), ERROR_SUCCESS);
              // This nesting is allowed, while an update inside a look is refused. The look sees
              // the uncommitted 4, and its end does not discard it: the 4 is still there after the
              // update.
              EXPECT_EQ(RegReadAtomically(
                            [&] { EXPECT_EQ(QueryValue(Settings(), u"A")->data, DwordBytes(4)); }),
                        ERROR_SUCCESS);
            }),
            ERROR_SUCCESS);
  EXPECT_EQ(QueryValue(Settings(), u"A")->data, DwordBytes(4));
}

TEST_F(RegistryLook, AnExceptionPassesAndTheRegistryIsFreeAfterwards) {
  EXPECT_THROW(RegReadAtomically([] { throw std::runtime_error("stopped"); }), std::runtime_error);
  // Would be refused with ERROR_ACCESS_DENIED if the look were still in force after the exception.
  EXPECT_EQ(SetValue(Settings(), u"A", REG_DWORD, DwordBytes(5)), ERROR_SUCCESS);
}

// Uses a bare TempRegistry instead of the fixture, because the point is a registry whose file does
// not exist.
TEST(RegistryLookWithoutFile, CreatesNothing) {
  TempRegistry registry;
  EXPECT_EQ(RegReadAtomically([] {
              Key key;
              // With no file at all, creating a key is still refused as a change, and opening one
              // reports it missing just as outside a look.
              EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Settings", 0, nullptr,
                                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key.Put(),
                                        nullptr),
                        ERROR_ACCESS_DENIED);
              EXPECT_EQ(OpenKey(key, u"Settings"), ERROR_FILE_NOT_FOUND);
            }),
            ERROR_SUCCESS);
  EXPECT_FALSE(std::filesystem::exists(registry.File()));
}

}  // namespace
}  // namespace test_support
