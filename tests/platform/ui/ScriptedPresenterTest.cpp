/*
 * Answers save dialogs, message boxes and windows from a prepared list and checks what their
 * callers get back. One queue serves all displays in order, so an answer left by one is taken by
 * the next. When the queue is empty or an answer does not fit, the display is withdrawn: a save
 * dialog raises its cancel error, a box returns one of its refusing buttons, and a window gets Esc
 * and is closed if that does not end it. Answers must be set before the dialog is shown, since
 * showing it runs the whole exchange.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/AutomationError.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedPresenter.h"
#include "support/UiTestSupport.h"

namespace {

using platform::ScriptedAnswer;

struct SaveCase {
  const char* name;
  std::vector<ScriptedAnswer> answers;
  std::u16string preset;
  std::optional<std::u16string> chosen;  // nothing: cancelled
};

class ScriptedSaveTest : public WindowRuntimeTest,
                         public ::testing::WithParamInterface<SaveCase> {};

TEST_P(ScriptedSaveTest, SaveDialogGivesTheNameOrRaisesCancel) {
  const SaveCase& c = GetParam();
  Answer(c.answers);
  platform::CommonDialog dialog;
  dialog.FileName(c.preset);
  if (c.chosen) {
    dialog.ShowSave();
    EXPECT_EQ(dialog.FileName(), *c.chosen);
    // Keeps the cases that choose a name away from the cancel path below, which expects ShowSave
    // to throw.
    return;
  }
  try {
    dialog.ShowSave();
    FAIL() << "no cancel";
  } catch (const platform::AutomationError& error) {
    // Cancelling reaches the caller as an error and not as a return value, so number, source and
    // text are all part of what callers may depend on.
    EXPECT_EQ(error.Number(), 32755);
    EXPECT_EQ(error.Source(), u"CommonDialog");
    EXPECT_EQ(error.Description(), u"Cancel was selected.");
  }
  // A cancelled dialog leaves the preset name untouched.
  EXPECT_EQ(dialog.FileName(), c.preset);
}

// Enter accepts the preset name when there is one. A Click answer is meant for a window, so the
// save dialog treats it as a cancel and does not skip ahead to a later answer.
INSTANTIATE_TEST_SUITE_P(
    Answers, ScriptedSaveTest,
    ::testing::Values(
        SaveCase{"NoAnswersCancel", {}, u"a.sym", std::nullopt},
        SaveCase{"Cancel", {ScriptedAnswer::CancelDialog()}, u"a.sym", std::nullopt},
        SaveCase{"Name", {ScriptedAnswer::SaveAs(u"/tmp/b.sym")}, u"a.sym", u"/tmp/b.sym"},
        SaveCase{"EnterKeepsPreset", {ScriptedAnswer::Enter()}, u"a.sym", u"a.sym"},
        SaveCase{"EnterWithoutPresetCancels", {ScriptedAnswer::Enter()}, u"", std::nullopt},
        SaveCase{
            "WindowAnswerCancels", {ScriptedAnswer::Click(u"cmdSymbol")}, u"a.sym", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowRuntimeTest, OkOnlyMessageBoxesUseNoAnswer) {
  // The only answer in the queue. If either box below consumed it, ShowSave would find nothing and
  // raise its cancel error.
  Answer({ScriptedAnswer::SaveAs(u"x.sym")});
  EXPECT_EQ(platform::ShowMessageBox(u"stop", platform::kMbCritical, u"T"), platform::kIdOk);
  EXPECT_EQ(platform::ShowMessageBox(u"warn", platform::kMbExclamation, u"T"), platform::kIdOk);
  platform::CommonDialog dialog;
  dialog.ShowSave();
  EXPECT_EQ(dialog.FileName(), u"x.sym");
}

struct BoxCase {
  const char* name;
  // Button set and default button combined with a bitwise or.
  std::int32_t style;
  std::vector<ScriptedAnswer> answers;
  std::int32_t expected;
};

class ScriptedBoxTest : public WindowRuntimeTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(ScriptedBoxTest, MultiButtonBoxesTakeAnAnswerOrWithdraw) {
  Answer(GetParam().answers);
  EXPECT_EQ(platform::ShowMessageBox(u"?", GetParam().style, u"T"), GetParam().expected);
}

// Enter with the second button as default gives No on a Yes/No box. A withdrawn box returns the
// button that declines: No for Yes/No, Cancel for OK/Cancel, Abort for Abort/Retry/Ignore. The
// last case shows that a caption found on no button withdraws the box as well.
INSTANTIATE_TEST_SUITE_P(
    Styles, ScriptedBoxTest,
    ::testing::Values(
        BoxCase{"ClickByCaption",
                platform::kMbYesNo,
                {ScriptedAnswer::Click(u"yes")},
                platform::kIdYes},
        BoxCase{"EnterTakesDefault",
                platform::kMbYesNo | platform::kMbDefaultButton2,
                {ScriptedAnswer::Enter()},
                platform::kIdNo},
        BoxCase{"EscOnYesNoCancelIsCancel",
                platform::kMbYesNoCancel,
                {ScriptedAnswer::Escape()},
                platform::kIdCancel},
        BoxCase{"OutOfAnswersYesNoIsNo", platform::kMbYesNo, {}, platform::kIdNo},
        BoxCase{"OutOfAnswersOkCancelIsCancel", platform::kMbOkCancel, {}, platform::kIdCancel},
        BoxCase{"UnknownButtonWithdraws",
                platform::kMbAbortRetryIgnore,
                {ScriptedAnswer::Click(u"Maybe")},
                platform::kIdAbort}),
    [](const auto& info) { return std::string(info.param.name); });

// A window with a cancel button, or without one, that may refuse to close.
class SmallWindow : public platform::Form {
 public:
  SmallWindow(bool withCancel, bool refuseClose) : Form({}), refuseClose_(refuseClose) {
    AddControl(platform::ControlKind::Button, u"cmdGo");
    // Only this button answers Esc. Without it Esc does nothing, since cmdGo is given no role.
    if (withCancel) AddControl(platform::ControlKind::Button, u"cmdStop").Cancel(true);
  }
  std::vector<std::u16string> clicks;
  std::vector<std::int16_t> unloadModes;

 protected:
  void OnClick(const std::u16string& name) override {
    clicks.push_back(name);
    // Any click ends the modal display but leaves the window loaded.
    Hide();
  }
  void QueryUnload(std::int16_t& cancel, std::int16_t mode) override {
    unloadModes.push_back(mode);
    // Written only to refuse; otherwise the value passed in by the caller stands.
    if (refuseClose_) cancel = 1;
  }

 private:
  bool refuseClose_;
};

// No answers are set, so the window is withdrawn at once. Esc clicks cmdStop, which hides the
// window, and no unload follows.
TEST_F(WindowRuntimeTest, RunningOutOnAWindowPressesEsc) {
  SmallWindow window(true, false);
  window.ShowModal();
  EXPECT_EQ(window.clicks, std::vector<std::u16string>{u"cmdStop"});
  EXPECT_TRUE(window.IsLoaded());
}

// Esc finds no button here, so the withdrawal goes on to close the window as a user would. That
// raises QueryUnload with the control menu mode and unloads the form.
TEST_F(WindowRuntimeTest, RunningOutOnAWindowWithoutCancelButtonClosesIt) {
  SmallWindow window(false, false);
  window.ShowModal();
  EXPECT_TRUE(window.clicks.empty());
  EXPECT_EQ(window.unloadModes, std::vector<std::int16_t>{platform::kFormControlMenu});
  EXPECT_FALSE(window.IsLoaded());
}

TEST_F(WindowRuntimeTest, AWindowThatRefusesToCloseDoesNotKeepTheScriptWaiting) {
  SmallWindow window(false, true);
  Answer({ScriptedAnswer::Close(), ScriptedAnswer::Close()});
  window.ShowModal();
  // The window refused the last close too and is hidden all the same; otherwise ShowModal would
  // never return.
  EXPECT_FALSE(window.IsVisible());
  EXPECT_EQ(window.unloadModes.size(), 3u);  // two answers, then the withdrawal
}

TEST_F(WindowRuntimeTest, AnswersAreUsedInOrderAcrossDialogs) {
  // Built by hand instead of through Answer, so that the test keeps a pointer for asking how many
  // answers are left.
  auto presenter = std::make_shared<platform::ScriptedPresenter>(std::vector<ScriptedAnswer>{
      ScriptedAnswer::Escape(), ScriptedAnswer::Click(u"cmdGo"), ScriptedAnswer::SaveAs(u"s")});
  platform::WindowRuntime::Instance().SetPresenter(presenter);
  SmallWindow window(false, false);
  window.ShowModal();  // Esc does nothing here, the click ends it
  EXPECT_EQ(window.clicks, std::vector<std::u16string>{u"cmdGo"});
  // Of three answers the window used two: the Esc counts as used although it had no effect, and
  // the click ended the display. The name is left for the save dialog.
  EXPECT_EQ(presenter->AnswersLeft(), 1u);
  platform::CommonDialog dialog;
  dialog.ShowSave();
  EXPECT_EQ(dialog.FileName(), u"s");
}

TEST_F(WindowRuntimeTest, ClickAnswerMayNameAButtonByItsCaption) {
  SmallWindow window(true, false);
  window.FindControl(u"cmdGo")->Caption(u"Go on");
  Answer({ScriptedAnswer::Click(u"Go on")});
  window.ShowModal();
  // The answer named the caption, but OnClick still receives the control's name.
  EXPECT_EQ(window.clicks, std::vector<std::u16string>{u"cmdGo"});
}

TEST_F(WindowRuntimeTest, RoleAnswerClicksTheButtonTheFormGaveThatRole) {
  SmallWindow window(true, false);
  window.FindControl(u"cmdStop")->Role(platform::ButtonRole::Label);
  Answer({ScriptedAnswer::ClickRole(platform::ButtonRole::Label)});
  window.ShowModal();
  EXPECT_EQ(window.clicks, std::vector<std::u16string>{u"cmdStop"});
}

TEST_F(WindowRuntimeTest, RoleAnswerWithNoSuchButtonBacksOutWithEsc) {
  SmallWindow window(true, false);
  // No button holds this role, so the window is backed out of with Esc, which lands on cmdStop.
  Answer({ScriptedAnswer::ClickRole(platform::ButtonRole::Symbol)});
  window.ShowModal();
  EXPECT_EQ(window.clicks, std::vector<std::u16string>{u"cmdStop"});
}

}  // namespace
