/*
 * Runs the toggle form against a fake host and checks that the option flips, that the new value is
 * passed on and that the command ends exactly once, even when a host call fails. Giving a command
 * to `igCommand1` does the whole run before the call returns, so each test arranges the host first
 * and reads the option, the recorded states and the `done` count straight afterwards.
 */
#include <gtest/gtest.h>

#include "commands/frmExtractAllAsParts.h"
#include "support/CommandsFakeHost.h"
#include "support/HiddenFormClose.h"
#include "support/HostReporter.h"

using symbol_extract::frmExtractAllAsParts;

namespace {

// Members are built in the order written: `command` takes `host`, so it must stay below it. Each
// test gets a new fixture, and the option is false at its start.
struct Toggle : ::testing::Test {
  engine::ErrorReporter& reporter = UseHostReporter();
  std::shared_ptr<test_support::HostApp> host = test_support::MakeHost();
  std::shared_ptr<test_support::Command> command = std::make_shared<test_support::Command>(host);
  frmExtractAllAsParts form;

  void Run() { form.igCommand1->Command(command); }
};

// The second run uses its own form and command and shares only the host, so the option must be
// read from there: false becomes true, then true becomes false.
TEST_F(Toggle, TwoRunsReturnTheOptionAndPassEachNewValueWith13006) {
  Run();
  EXPECT_EQ(host->limner->option, host::kTrue);
  frmExtractAllAsParts second;
  auto secondCommand = std::make_shared<test_support::Command>(host);
  second.igCommand1->Command(secondCommand);
  EXPECT_EQ(host->limner->option, host::kFalse);
  using Call = std::pair<std::int32_t, host::VBool>;
  EXPECT_EQ(host->rad->commandStates,
            (std::vector<Call>{{13006, host::kTrue}, {13006, host::kFalse}}));
  EXPECT_EQ(command->done, 1);
  EXPECT_EQ(secondCommand->done, 1);
}

TEST_F(Toggle, WorksWithNoDrawingOpen) {
  host->rad->document.reset();
  Run();
  EXPECT_EQ(host->limner->option, host::kTrue);
  EXPECT_EQ(form.igCommand1->Done(), host::kTrue);
}

// A bitwise Not would turn 1 into -2, which still counts as true; the toggle has to give exactly
// kFalse.
TEST_F(Toggle, AStoredOneReadsAsTrueAndSwitchesOff) {
  host->limner->option = 1;
  Run();
  EXPECT_EQ(host->limner->option, host::kFalse);
}

// The option is written before the command state is sent, so a failed write leaves no state
// behind. The error goes to the reporter and the command still ends.
TEST_F(Toggle, AFailingHostCallStillEndsTheCommand) {
  host->limner->optionPutFails = true;
  Run();
  EXPECT_EQ(form.igCommand1->Done(), host::kTrue);
  EXPECT_EQ(command->done, 1);
  EXPECT_TRUE(host->rad->commandStates.empty());
  ASSERT_EQ(reporter.Reports().size(), 1u);
  EXPECT_EQ(reporter.Reports()[0].procedure, u"frmExtractAllAsParts::igCommand1_Initialize");
}

// With no event sink attached, handing over the command runs no handler and `done` stays 0. The
// form is attached afterwards so that it hears the mouse, and the option still being false at the
// end shows that no toggle ran.
TEST_F(Toggle, RightButtonEndsTheCommandAndRestoresInputLeftButtonDoesNothing) {
  form.igCommand1->Events(nullptr);  // keep the command running: no toggle on Initialize
  form.igCommand1->Command(command);
  form.igCommand1->Events(&form);
  form.igMouse1->RaiseMouseDown(platform::MouseControl::kLeftButton, 0, 0, 0);
  EXPECT_TRUE(host->rad->interactive.empty());
  EXPECT_EQ(command->done, 0);
  form.igMouse1->RaiseMouseDown(platform::MouseControl::kRightButton, 0, 0, 0);
  EXPECT_EQ(host->rad->interactive, std::vector<host::VBool>{host::kTrue});
  EXPECT_EQ(command->done, 1);
  EXPECT_EQ(host->limner->option, host::kFalse);
}

TEST_F(Toggle, OnlyTheUsersCloseRestoresInput) {
  ExpectOnlyTheUsersCloseRestoresInput(form, *host, command);
}

}  // namespace
