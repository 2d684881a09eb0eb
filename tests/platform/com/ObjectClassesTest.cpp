/*
 * Checks how platform::CreateObject turns a ProgID into an object: from a factory the program
 * registered, from a built-in control, or with error 429 when neither gives one. Registrations
 * outlast the call that makes them, so a test that registers a class revokes it before it ends;
 * one left behind could change what a later test creates.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/AutomationError.h"
#include "platform/Com.h"
#include "platform/Strings.h"
#include "platform/controls/CommandControl.h"
#include "platform/ui/CommonDialog.h"
#include "support/CaseName.h"

namespace {

using platform::ObjectPtr;

class Companion : public platform::Object {};

// Passes only if an AutomationError arrives with the expected number, text and the ProgID as it
// was asked for. An exception of another type is not caught here and fails the test through the
// framework.
void ExpectCannotCreate(std::u16string_view progId) {
  try {
    platform::CreateObject(progId);
    ADD_FAILURE() << "created " << platform::ToUtf8(progId);
  } catch (const platform::AutomationError& error) {
    EXPECT_EQ(error.Number(), 429);
    EXPECT_EQ(error.Description(), u"ActiveX component can't create object");
    EXPECT_EQ(error.Source(), progId);
  }
}

TEST(CreateObject, RaisesCannotCreateForAnUnknownClass) {
  ExpectCannotCreate(u"Nobody.Registered");
  ExpectCannotCreate(u"");
}

struct BuiltInCase {
  std::u16string progId;
  // A plain function pointer, so each row can name its own instance of the Is template.
  bool (*isRightKind)(const ObjectPtr&);
};

// A null object also gives false, because casting a null pointer yields null.
template <class Control>
bool Is(const ObjectPtr& object) {
  return std::dynamic_pointer_cast<Control>(object) != nullptr;
}

class BuiltInControl : public testing::TestWithParam<BuiltInCase> {};

// Nothing is registered beforehand, and the second request uses the lower-case ProgID. Both
// objects are still held when they are compared, so equal pointers would mean a shared object and
// not a reused address.
TEST_P(BuiltInControl, IsCreatedFreshWithoutRegistrationInAnyLetterCase) {
  const ObjectPtr first = platform::CreateObject(GetParam().progId);
  const ObjectPtr second = platform::CreateObject(platform::ToLower(GetParam().progId));
  EXPECT_TRUE(GetParam().isRightKind(first));
  EXPECT_TRUE(GetParam().isRightKind(second));
  EXPECT_NE(first, second);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, BuiltInControl,
    testing::Values(BuiltInCase{u"DrwComndLib.igCommand", &Is<platform::CommandControl>},
                    BuiltInCase{u"DrwMseLib.igMouse", &Is<platform::MouseControl>},
                    BuiltInCase{u"MSComDlg.CommonDialog", &Is<platform::CommonDialog>}),
    [](const testing::TestParamInfo<BuiltInCase>& info) {
      // A ProgID contains a dot, which a test name may not.
      return test_support::NameFrom(info.param.progId);
    });

TEST(CreateObject, UsesTheProgramsRegistrationUntilRevoked) {
  const std::u16string progId = u"Limner.TestCompanion";
  int made = 0;
  // The factory refers to the local counter, so it must be gone before the test returns. The
  // replacement and the revocation below see to that.
  platform::RegisterObjectClass(progId, [&made] {
    ++made;
    return std::make_shared<Companion>();
  });
  EXPECT_TRUE(Is<Companion>(platform::CreateObject(u"LIMNER.testcompanion")));
  EXPECT_EQ(made, 1);

  // Registering again under another spelling replaces the first registration.
  platform::RegisterObjectClass(u"limner.TestCompanion", [] { return ObjectPtr(); });
  ExpectCannotCreate(progId);  // a factory that gives nothing has created nothing
  // The count is still 1, so the failed request did not fall back to the replaced factory.
  EXPECT_EQ(made, 1);

  platform::RevokeObjectClass(u"LIMNER.TESTCOMPANION");
  ExpectCannotCreate(progId);
}

// The registration comes before the built-in control but does not remove it: once revoked, the
// same ProgID gives a MouseControl again.
TEST(CreateObject, LetsAProgramStandInForABuiltInControl) {
  platform::RegisterObjectClass(platform::MouseControl::kProgId,
                                [] { return std::make_shared<Companion>(); });
  EXPECT_TRUE(Is<Companion>(platform::CreateObject(platform::MouseControl::kProgId)));
  platform::RevokeObjectClass(platform::MouseControl::kProgId);
  EXPECT_TRUE(Is<platform::MouseControl>(platform::CreateObject(platform::MouseControl::kProgId)));
}

// The factory calls CreateObject while an outer CreateObject is still running. An implementation
// that held a non-recursive lock during the factory call would hang here.
TEST(CreateObject, AFactoryMayCreateOtherObjects) {
  platform::RegisterObjectClass(u"Limner.Outer", [] {
    platform::CreateObject(platform::CommandControl::kProgId);
    return std::make_shared<Companion>();
  });
  EXPECT_TRUE(Is<Companion>(platform::CreateObject(u"Limner.Outer")));
  platform::RevokeObjectClass(u"Limner.Outer");
}

}  // namespace
