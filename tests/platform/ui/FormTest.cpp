/*
 * Drives a Form subclass through loading, sizing, modal display and unloading, then checks the
 * state it is left in and the events it raised. RecordingForm overrides the protected event hooks,
 * so a test reads back from its public fields what the base class called. For a modal test,
 * Present first installs a callback; ShowModal then hands it the window, and the callback plays
 * the user by pressing keys, clicking or resizing. The display ends before ShowModal returns, so
 * callbacks may capture the test's locals by reference.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/AutomationError.h"
#include "platform/ui/Form.h"
#include "support/CaseName.h"
#include "support/UiTestSupport.h"

namespace {

using platform::ControlKind;
using platform::Form;

// A form that records its events and can refuse to unload.
class RecordingForm : public Form {
 public:
  explicit RecordingForm(platform::BorderStyle border = platform::BorderStyle::Sizable)
      : Form(Settings(border)) {
    // Enter reaches cmdOk and Esc reaches cmdCancel; cmdOther starts with neither role, so a case
    // can give it one.
    AddControl(ControlKind::Button, u"cmdOk").Default(true);
    AddControl(ControlKind::Button, u"cmdCancel").Cancel(true);
    AddControl(ControlKind::Button, u"cmdOther");
  }

  std::vector<std::int16_t> unloadModes;
  std::vector<std::u16string> clicks;
  int resizes = 0;
  // Copied into the cancel argument of QueryUnload. Zero lets the unload go on; the cases use 1
  // and -1 to show that a nonzero value of either sign refuses it.
  std::int16_t refuseUnload = 0;
  // Optional. It runs after resizes has been incremented, so a callback that resizes the form
  // again finds the current event already counted.
  std::function<void(RecordingForm&)> onResize;

 protected:
  void QueryUnload(std::int16_t& cancel, std::int16_t unloadMode) override {
    // Recorded before the answer is given, so a refused unload leaves an entry too.
    unloadModes.push_back(unloadMode);
    cancel = refuseUnload;
  }
  void OnResize() override {
    ++resizes;
    if (onResize) onResize(*this);
  }
  void OnClick(const std::u16string& name) override {
    clicks.push_back(name);
    // Hiding is what ends the modal display from inside a click. A click on cmdOther leaves the
    // window up, and the display then ends when the callback returns.
    if (name != u"cmdOther") Hide();
  }

 private:
  // Static because it runs in the constructor's initializer list to build the argument for Form,
  // before the base part of the object exists.
  static platform::FormSettings Settings(platform::BorderStyle border) {
    platform::FormSettings settings;
    settings.border = border;
    settings.width = 4000;
    settings.height = 3000;
    return settings;
  }
};

class FormTest : public WindowRuntimeTest {
 protected:
  // Replaces the presenter of the shared runtime, so it has to be called before the ShowModal it
  // is meant for.
  static void Present(std::function<void(Form&)> run) {
    platform::WindowRuntime::Instance().SetPresenter(
        std::make_shared<FunctionPresenter>(std::move(run)));
  }
};

TEST_F(FormTest, LoadingShowsNothing) {
  RecordingForm form;
  form.Load();
  EXPECT_TRUE(form.IsLoaded());
  EXPECT_FALSE(form.IsVisible());
}

struct UnloadCase {
  const char* name;
  bool byUser;
  std::int16_t refuse;
  std::int16_t expectedMode;
  bool expectedUnloaded;
};

class FormUnloadTest : public FormTest, public ::testing::WithParamInterface<UnloadCase> {};

TEST_P(FormUnloadTest, QueryUnloadSeesTheModeAndMayKeepTheForm) {
  const UnloadCase& c = GetParam();
  RecordingForm form;
  form.Load();
  form.refuseUnload = c.refuse;
  // Both calls return whether the form was really unloaded, so a refusal gives false and the form
  // stays loaded.
  const bool unloaded = c.byUser ? form.CloseByUser() : form.Unload();
  EXPECT_EQ(unloaded, c.expectedUnloaded);
  EXPECT_EQ(form.IsLoaded(), !c.expectedUnloaded);
  // Comparing the whole vector also proves that QueryUnload ran exactly once.
  EXPECT_EQ(form.unloadModes, std::vector<std::int16_t>{c.expectedMode});
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FormUnloadTest,
    ::testing::Values(UnloadCase{"FromCode", false, 0, platform::kFormCode, true},
                      UnloadCase{"ByUser", true, 0, platform::kFormControlMenu, true},
                      UnloadCase{"FromCodeRefused", false, 1, platform::kFormCode, false},
                      UnloadCase{"ByUserRefused", true, -1, platform::kFormControlMenu, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With nothing loaded there is nothing to refuse: Unload reports success without raising
// QueryUnload.
TEST_F(FormTest, UnloadingAFormThatIsNotLoadedAsksNothing) {
  RecordingForm form;
  EXPECT_TRUE(form.Unload());
  EXPECT_TRUE(form.unloadModes.empty());
}

struct FrameCase {
  const char* name;
  platform::BorderStyle border;
  double scaleWidth;
  double scaleHeight;
};

class FormFrameTest : public FormTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FormFrameTest, ClientAreaIsTheOuterSizeLessFrameAndTitleBar) {
  RecordingForm form(GetParam().border);
  EXPECT_EQ(form.ScaleWidth(), GetParam().scaleWidth);
  EXPECT_EQ(form.ScaleHeight(), GetParam().scaleHeight);
}

// The outer size is 4000 by 3000. A sizable border takes 120 from the width (3880) and 420 from
// the height (2580), that is the same 120 plus 300 for the title bar. The fixed dialog loses 90
// and 390, the tool window 120 and 360, and a form without border loses nothing.
INSTANTIATE_TEST_SUITE_P(
    Borders, FormFrameTest,
    ::testing::Values(FrameCase{"Sizable", platform::BorderStyle::Sizable, 3880, 2580},
                      FrameCase{"FixedDialog", platform::BorderStyle::FixedDialog, 3910, 2610},
                      FrameCase{"SizableToolWindow", platform::BorderStyle::SizableToolWindow, 3880,
                                2640},
                      FrameCase{"None", platform::BorderStyle::None, 4000, 3000}),
    test_support::ByName());

TEST_F(FormTest, ClientAreaNeverGoesBelowNothingAndNegativeSizesCountAsZero) {
  RecordingForm form;
  form.Width(-10);
  // Less than the 420 that a sizable frame and title bar take from the height, so the plain
  // difference would be negative; ScaleHeight stops at 0.
  form.Height(50);
  EXPECT_EQ(form.Width(), 0);
  EXPECT_EQ(form.ScaleWidth(), 0);
  EXPECT_EQ(form.ScaleHeight(), 0);
}

TEST_F(FormTest, NonFiniteSizeIsRejectedAndLeavesTheWindowAsItWas) {
  RecordingForm form;
  try {
    form.Move(1, 2, std::numeric_limits<double>::infinity(), 5);
    FAIL() << "no error";
  } catch (const platform::AutomationError& error) {
    EXPECT_EQ(error.Number(), platform::kErrInvalidPropertyValue);
  }
  // Left was given a valid 1 in the same call and is still 0, so one bad argument keeps the others
  // from being applied.
  EXPECT_EQ(form.Left(), 0);
  EXPECT_EQ(form.Width(), 4000);
}

TEST_F(FormTest, ShowModalRaisesResizeAsTheWindowAppearsAndOnEverySizeChange) {
  RecordingForm form;
  std::vector<int> seen;
  Present([&](Form& window) {
    // Valid because the only window shown while this presenter is installed is a RecordingForm.
    auto& recording = static_cast<RecordingForm&>(window);
    seen.push_back(recording.resizes);
    window.Move(10, 20, 4000, 3000);  // place only
    seen.push_back(recording.resizes);
    window.Width(5000);
    seen.push_back(recording.resizes);
    window.Move(10, 20, 5000, 3500);
    seen.push_back(recording.resizes);
    window.PressEnter();
  });
  form.ShowModal();
  // Appearing raises the first event, and the move at an unchanged size adds none. The width going
  // from 4000 to 5000 makes two, and the height going from 3000 to 3500 makes three.
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 3}));
  EXPECT_FALSE(form.IsVisible());
  EXPECT_TRUE(form.IsLoaded());
}

TEST_F(FormTest, SizeSetInsideResizeIsAnsweredAfterwardsAndNeverWithoutEnd) {
  RecordingForm raising;
  raising.onResize = [](RecordingForm& form) {
    // Settles by itself: the first event finds 4000 and sets 6000, the second finds 6000 and
    // changes nothing, hence two events.
    if (form.Width() < 6000) form.Width(6000);
  };
  RecordingForm growing;
  // Changes the size in every event and so never settles; the form has to cut the chain off. The
  // test only bounds the count below 100 and does not fix the exact limit.
  growing.onResize = [](RecordingForm& form) { form.Width(form.Width() + 1); };
  for (RecordingForm* form : {&raising, &growing}) {
    Present([](Form& window) { window.PressEscape(); });
    form->ShowModal();
  }
  EXPECT_EQ(raising.Width(), 6000);
  EXPECT_EQ(raising.resizes, 2);
  EXPECT_GT(growing.resizes, 1);
  EXPECT_LT(growing.resizes, 100);
}

TEST_F(FormTest, SizeChangesOfAHiddenWindowRaiseNoResize) {
  RecordingForm form;
  form.Load();
  form.Width(7000);
  EXPECT_EQ(form.resizes, 0);
}

struct KeyCase {
  const char* name;
  std::function<bool(Form&)> act;
  std::vector<std::u16string> clicks;
};

class FormKeyTest : public FormTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(FormKeyTest, KeysAndClicksReachTheRightButton) {
  RecordingForm form;
  Present([&](Form& window) { GetParam().act(window); });
  // Cases that click nothing leave the window up when the callback returns; ShowModal still comes
  // back, and the empty click list can be compared.
  form.ShowModal();
  EXPECT_EQ(form.clicks, GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FormKeyTest,
    ::testing::Values(
        KeyCase{"EnterClicksDefault", [](Form& w) { return w.PressEnter(); }, {u"cmdOk"}},
        KeyCase{"EscClicksCancel", [](Form& w) { return w.PressEscape(); }, {u"cmdCancel"}},
        KeyCase{"ClickByName", [](Form& w) { return w.ClickControl(u"cmdOther"); }, {u"cmdOther"}},
        KeyCase{"UnknownName", [](Form& w) { return w.ClickControl(u"cmdNone"); }, {}},
        KeyCase{"HiddenButtonIsNotClicked",
                [](Form& w) {
                  // With the default button hidden, Enter clicks nothing at all and does not move
                  // on to another button.
                  w.FindControl(u"cmdOk")->Visible(false);
                  return w.PressEnter();
                },
                {}},
        KeyCase{"DisabledButtonIsNotClicked",
                [](Form& w) {
                  w.FindControl(u"cmdCancel")->Enabled(false);
                  return w.PressEscape();
                },
                {}},
        KeyCase{"DefaultMovesToTheButtonMadeDefault",
                [](Form& w) {
                  w.FindControl(u"cmdOther")->Default(true);
                  return w.PressEnter() && w.FindControl(u"cmdOk")->Default() == false;
                },
                {u"cmdOther"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormTest, ShowingAShownWindowModallyIsRefused) {
  RecordingForm form;
  // Starts at 0 so that the comparison at the end fails if the inner ShowModal raises no error.
  std::int32_t number = 0;
  Present([&](Form& window) {
    try {
      window.ShowModal();
    } catch (const platform::AutomationError& error) {
      number = error.Number();
    }
    // The refused inner call leaves the outer display running, so it still has to be ended here.
    window.PressEscape();
  });
  form.ShowModal();
  EXPECT_EQ(number, platform::kErrFormAlreadyDisplayed);
}

TEST_F(FormTest, APresenterThatGivesUpStillEndsTheModalDisplay) {
  RecordingForm form;
  // Returns without pressing anything, so ShowModal itself has to hide the window; it stays
  // loaded.
  Present([](Form&) {});
  form.ShowModal();
  EXPECT_FALSE(form.IsVisible());
  EXPECT_TRUE(form.IsLoaded());
  EXPECT_EQ(form.LastAnswer(), u"");
}

TEST_F(FormTest, OwnerIsKnownOnlyDuringTheModalDisplay) {
  RecordingForm owner;
  RecordingForm form;
  const Form* seen = nullptr;
  Present([&](Form& window) {
    // Read inside the callback because the owner is cleared again once ShowModal has returned.
    seen = window.Owner();
    window.PressEnter();
  });
  form.ShowModal(&owner);
  EXPECT_EQ(seen, &owner);
  EXPECT_EQ(form.Owner(), nullptr);
}

TEST_F(FormTest, APresenterFailureHidesTheWindowAndPassesOn) {
  RecordingForm form;
  // The error leaves the callback and travels through ShowModal to the caller, with the window
  // hidden on the way.
  Present([](Form&) { throw platform::AutomationError(5, u"Presenter", u"gone"); });
  EXPECT_THROW(form.ShowModal(), platform::AutomationError);
  EXPECT_FALSE(form.IsVisible());
}

}  // namespace
