#pragma once

#include <gtest/gtest.h>

#include "support/CommandsFakeHost.h"

// Both command forms give input back to the user only when the user closes their
// hidden window; an unload by code leaves the command as it stands.
template <class HiddenForm>
void ExpectOnlyTheUsersCloseRestoresInput(HiddenForm& form, test_support::HostApp& host,
                                          const std::shared_ptr<test_support::Command>& command) {
  // Handing over the command with the form deaf keeps the command running.
  form.igCommand1->Events(nullptr);
  form.igCommand1->Command(command);
  form.igCommand1->Events(&form);
  form.Load();
  form.Unload();
  EXPECT_TRUE(host.rad->interactive.empty());
  EXPECT_EQ(command->done, 0);
  form.Load();
  form.CloseByUser();
  EXPECT_EQ(host.rad->interactive, std::vector<host::VBool>{host::kTrue});
  EXPECT_EQ(command->done, 1);
}
