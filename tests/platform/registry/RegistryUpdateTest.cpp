// An atomic update of the registry: what its calls change takes effect together, or
// not at all; a call inside it that fails undoes only its own part.
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/RegistryTestSupport.h"

namespace test_support {
namespace {

using namespace platform;

class RegistryUpdate : public SettingsKeyTest {};

TEST_F(RegistryUpdate, ChangesTakeEffectTogether) {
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
              EXPECT_EQ(SetValue(nullptr, u"B", REG_DWORD, DwordBytes(2)), ERROR_INVALID_HANDLE);
            }),
            ERROR_SUCCESS);
  EXPECT_EQ(QueryValue(Settings(), u"A")->data, DwordBytes(1));
}

}  // namespace
}  // namespace test_support
