/*
 * Drives the extraction results dialog without a user and checks its layout, its texts in error
 * and warning mode, its result codes and the placement it keeps in the registry. Show installs a
 * presenter with scripted answers that records the form before and after the modal run; the tests
 * then compare those views and the stored values with expected numbers in twips. Each test has its
 * own registry and a freshly reset window runtime, and any placement to start from must be stored
 * before Show is called.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "support/TempRegistry.h"
#include "support/UiTestSupport.h"
#include "ui/RegistryTools.h"
#include "ui/ShowResultsDialog.h"

using symbol_extract::SaveRegistryLong;
using symbol_extract::ShowResultsDialog;

namespace {

using platform::ScriptedAnswer;

constexpr char16_t kKey[] = u"Software\\Limner Test\\Results";

struct ControlView {
  double left, top, width, height;
  std::u16string caption;
  bool visible, isDefault, isCancel;
};

// The dialog as the user saw it.
struct WindowView {
  double left, top, width, height, scaleWidth, scaleHeight;
  std::u16string caption;
  platform::PicturePtr icon;
  bool minButton, maxButton;
  platform::BorderStyle border;
  std::map<std::u16string, ControlView> controls;

  // at() throws for a name the form lacks, so a missing or misspelt control fails the test instead
  // of being compared as zeros.
  const ControlView& operator[](const std::u16string& name) const { return controls.at(name); }
};

// Copies what the tests need out of the form, since the form goes on changing while the dialog
// runs and the tests look only after ShowResultsDialog has returned.
WindowView ViewOf(const platform::Form& window) {
  WindowView view{window.Left(),       window.Top(),         window.Width(),   window.Height(),
                  window.ScaleWidth(), window.ScaleHeight(), window.Caption(), window.Icon(),
                  window.MinButton(),  window.MaxButton(),   window.Border(),  {}};
  for (const auto& c : window.Controls()) {
    view.controls[c->Name()] = {c->Left(),    c->Top(),     c->Width(),   c->Height(),
                                c->Caption(), c->Visible(), c->Default(), c->Cancel()};
  }
  return view;
}

// Answers from a list, and looks at the window as it appears and as it is left.
class WatchingPresenter : public platform::ScriptedPresenter {
 public:
  using ScriptedPresenter::ScriptedPresenter;
  // The first view is taken before any answer is played, the second when the script has finished
  // but ShowResultsDialog has not yet returned. Differences between them come from the scripted
  // resizes and moves and from the form's reactions to them.
  void RunModal(platform::Form& window) override {
    shown = ViewOf(window);
    ScriptedPresenter::RunModal(window);
    left = ViewOf(window);
  }
  std::optional<WindowView> shown;
  std::optional<WindowView> left;
};

// Uses the registry calls directly rather than GetRegistryLong, so the check does not depend on
// the code under test. The four-byte buffer makes a longer value fail with an error, which ends as
// an empty result.
std::optional<std::int32_t> StoredDword(const std::u16string& name) {
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyExW(platform::HKEY_CURRENT_USER, kKey, 0, platform::KEY_QUERY_VALUE,
                              &key) != platform::ERROR_SUCCESS) {
    return std::nullopt;
  }
  platform::DWORD type = 0;
  std::int32_t value = 0;
  platform::DWORD size = sizeof value;
  const platform::LONG result = platform::RegQueryValueExW(
      key, name.c_str(), nullptr, &type, reinterpret_cast<platform::BYTE*>(&value), &size);
  platform::RegCloseKey(key);
  if (result != platform::ERROR_SUCCESS || type != platform::REG_DWORD) return std::nullopt;
  return value;
}

void StoreString(const std::u16string& name, const std::u16string& text) {
  platform::HKEY key = nullptr;
  ASSERT_EQ(platform::RegCreateKeyExW(platform::HKEY_CURRENT_USER, kKey, 0, nullptr, 0,
                                      platform::KEY_ALL_ACCESS, nullptr, &key, nullptr),
            platform::ERROR_SUCCESS);
  // REG_SZ data includes its terminator and is counted in bytes: "far to the left" has 15
  // characters, so 16 * 2 = 32 bytes.
  const auto bytes = static_cast<platform::DWORD>((text.size() + 1) * sizeof(char16_t));
  ASSERT_EQ(platform::RegSetValueExW(key, name.c_str(), 0, platform::REG_SZ,
                                     reinterpret_cast<const platform::BYTE*>(text.c_str()), bytes),
            platform::ERROR_SUCCESS);
  platform::RegCloseKey(key);
}

// Store leaves an empty member out of the registry, and Stored returns one for a value that is
// missing or is no DWORD. The brace lists in the tests rely on the order width, height, top, left.
struct Placement {
  std::optional<std::int32_t> width, height, top, left;
};

class ResultsDialogTest : public WindowRuntimeTest {
 protected:
  // Shows the dialog once with these answers; returns its result.
  std::int32_t Show(bool error, std::vector<ScriptedAnswer> answers = {},
                    std::u16string text = u"Findings") {
    // Kept in a member so that its views can be read after the call; a second Show replaces the
    // presenter and with it the earlier views.
    presenter = std::make_shared<WatchingPresenter>(std::move(answers));
    platform::WindowRuntime::Instance().SetPresenter(presenter);
    host::VBool errorFlag = host::ToVBool(error);
    host::String title = u"Limner - Extraction Results";
    return ShowResultsDialog(owner, app, text, title, errorFlag);
  }

  static void Store(const Placement& placement) {
    const std::pair<const char16_t*, std::optional<std::int32_t>> values[] = {
        {u"Width", placement.width},
        {u"Height", placement.height},
        {u"Top", placement.top},
        {u"Left", placement.left}};
    for (const auto& [name, value] : values) {
      if (value) {
        ASSERT_TRUE(host::IsTrue(SaveRegistryLong(kKey, name, *value)));
      }
    }
  }

  static Placement Stored() {
    return {StoredDword(u"Width"), StoredDword(u"Height"), StoredDword(u"Top"),
            StoredDword(u"Left")};
  }

  // Usable only after Show has run the dialog: before that the presenter is null, and its views
  // stay empty until RunModal fills them.
  const WindowView& Shown() const { return *presenter->shown; }
  const WindowView& Left() const { return *presenter->left; }

  TempRegistry registry;
  FakeLimnerApplication app{kKey};
  platform::Form owner{platform::FormSettings{}};
  std::shared_ptr<WatchingPresenter> presenter;
};

// Takes left before top, unlike the member order of Placement: a stored {5775, 3270, 100, 200} is
// expected as 5775, 3270, 200, 100.
void ExpectPlacement(const Placement& actual, std::int32_t width, std::int32_t height,
                     std::int32_t left, std::int32_t top) {
  EXPECT_EQ(actual.width, width);
  EXPECT_EQ(actual.height, height);
  EXPECT_EQ(actual.left, left);
  EXPECT_EQ(actual.top, top);
}

// The layout rule: the text 120 from the right of the client area, the buttons one
// row 120 under it ending 120 above the bottom, right-aligned with the text, 120 apart.
void ExpectLaidOut(const WindowView& view) {
  const ControlView& text = view[u"Text"];
  const ControlView& cancel = view[u"cmdCancel"];
  const ControlView& label = view[u"cmdLabel"];
  const ControlView& symbol = view[u"cmdSymbol"];
  // The text's upper left corner is fixed, while the checks below are relative to the client area,
  // so they also hold for an enlarged dialog.
  EXPECT_EQ(text.left, 840);
  EXPECT_EQ(text.top, 480);
  EXPECT_EQ(text.left + text.width, view.scaleWidth - 120);
  EXPECT_EQ(cancel.top, text.top + text.height + 120);
  EXPECT_EQ(cancel.top + cancel.height, view.scaleHeight - 120);
  EXPECT_EQ(cancel.left + cancel.width, text.left + text.width);
  EXPECT_EQ(label.left + label.width, cancel.left - 120);
  EXPECT_EQ(symbol.left + symbol.width, label.left - 120);
  EXPECT_EQ(label.top, cancel.top);
  EXPECT_EQ(symbol.top, cancel.top);
  EXPECT_TRUE(cancel.isDefault);
  EXPECT_TRUE(cancel.isCancel);
}

TEST_F(ResultsDialogTest, FirstUseOpensAtTheDesignSizeCentredOnTheScreen) {
  Show(false);
  // (28800 - 5775) / 2 = 11512.5 goes to the even 11512; (16200 - 3270) / 2 = 6465.
  EXPECT_EQ(Shown().width, 5775);
  EXPECT_EQ(Shown().height, 3270);
  EXPECT_EQ(Shown().left, 11512);
  EXPECT_EQ(Shown().top, 6465);
  ExpectLaidOut(Shown());
  ExpectPlacement(Stored(), 5775, 3270, 11512, 6465);
}

struct CentringCase {
  const char* name;
  double screenWidth, screenHeight;
  Placement stored;
  double left, top;
};

class ResultsDialogCentringTest : public ResultsDialogTest,
                                  public ::testing::WithParamInterface<CentringCase> {};

TEST_P(ResultsDialogCentringTest, CentredDefaultsUseTheSizeJustReadAndRoundHalvesToEven) {
  const CentringCase& c = GetParam();
  platform::WindowRuntime::Instance().SetScreenSize(c.screenWidth, c.screenHeight);
  Store(c.stored);
  Show(false);
  EXPECT_EQ(Shown().left, c.left);
  EXPECT_EQ(Shown().top, c.top);
}

// (28802 - 5775) / 2 = 11513.5 goes up to 11514 and (16201 - 3270) / 2 = 6465.5 up to 6466, while
// (16203 - 3270) / 2 = 6466.5 goes down to 6466. With a stored 6000 by 4000 the place is (28800 -
// 6000) / 2 = 11400 and (16200 - 4000) / 2 = 6100. A stored place is used as it is, even when it
// lies off the screen.
INSTANTIATE_TEST_SUITE_P(
    Screens, ResultsDialogCentringTest,
    ::testing::Values(
        CentringCase{"HalfDownToEven", 28800, 16200, {}, 11512, 6465},
        CentringCase{"HalfUpToEven", 28802, 16201, {}, 11514, 6466},
        CentringCase{"HalfDownToEvenTop", 28802, 16203, {}, 11514, 6466},
        CentringCase{"StoredSize", 28800, 16200, {6000, 4000, {}, {}}, 11400, 6100},
        // Centred on the stored size as read, before Resize raises it to the minimum.
        CentringCase{"StoredTinySize", 28800, 16200, {1000, 1000, {}, {}}, 13900, 7600},
        CentringCase{"StoredPlaceWins", 28800, 16200, {{}, {}, -50000, 90000}, 90000, -50000}),
    [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
  const char* name;
  std::int32_t width, height;
};

class ResultsDialogMinimumTest : public ResultsDialogTest,
                                 public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ResultsDialogMinimumTest, StoredSizeBelowTheMinimumOpensAndIsSavedAtTheMinimum) {
  // The member order puts 100 in top and 200 in left; the place must survive while the size is
  // raised to 5775 by 3270.
  Store({GetParam().width, GetParam().height, 100, 200});
  Show(false);
  EXPECT_EQ(Shown().width, 5775);
  EXPECT_EQ(Shown().height, 3270);
  ExpectLaidOut(Shown());
  ExpectPlacement(Stored(), 5775, 3270, 200, 100);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResultsDialogMinimumTest,
                         ::testing::Values(SizeCase{"NarrowOnly", 1000, 3270},
                                           SizeCase{"Both", 1000, 100}, SizeCase{"Zero", 0, 0},
                                           SizeCase{"Negative", -5, -7000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultsDialogTest, ErrorModeShowsOneOkButtonUnderTheRightEndOfTheText) {
  Show(true);
  const WindowView& view = Shown();
  EXPECT_EQ(view[u"cmdCancel"].caption, u"OK");
  EXPECT_TRUE(view[u"cmdCancel"].visible);
  EXPECT_FALSE(view[u"cmdSymbol"].visible);
  EXPECT_FALSE(view[u"cmdLabel"].visible);
  EXPECT_TRUE(view[u"PictureCritical"].visible);
  EXPECT_FALSE(view[u"PictureExclaim"].visible);
  EXPECT_EQ(view[u"lblWarn"].caption, u"Error:");
  // The hidden buttons keep their places in the row: this also checks cmdLabel and cmdSymbol,
  // which are invisible in error mode.
  ExpectLaidOut(view);
}

TEST_F(ResultsDialogTest, WarningModeShowsTheThreeChoicesAndTheExclamation) {
  Show(false);
  const WindowView& view = Shown();
  EXPECT_EQ(view[u"cmdCancel"].caption, u"Cancel");
  EXPECT_EQ(view[u"cmdLabel"].caption, u"Extract Label");
  EXPECT_EQ(view[u"cmdSymbol"].caption, u"Extract Symbol");
  EXPECT_TRUE(view[u"cmdSymbol"].visible && view[u"cmdLabel"].visible);
  EXPECT_FALSE(view[u"PictureCritical"].visible);
  EXPECT_TRUE(view[u"PictureExclaim"].visible);
  EXPECT_EQ(view[u"lblWarn"].caption, u"Warning:");
  EXPECT_EQ(view.border, platform::BorderStyle::Sizable);
  EXPECT_FALSE(view.minButton || view.maxButton);
}

TEST_F(ResultsDialogTest, DialogShowsTheTitleTheHostIconAndTheTextAndReadsTheKeyOnce) {
  Show(false, {}, u"first\r\nsecond");
  EXPECT_EQ(Shown().caption, u"Limner - Extraction Results");
  EXPECT_EQ(Shown().icon, app.Icon());
  EXPECT_EQ(Shown()[u"Text"].caption, u"first\r\nsecond");
  // The placement is both loaded and saved during one run, yet the host may be asked for its key
  // only once.
  EXPECT_EQ(app.registryKeyReads, 1);
}

// The codes expected below are 6 for cmdSymbol, 7 for cmdLabel, 2 for cmdCancel, whether clicked
// or reached by Enter or Esc, and 0 when the window itself is closed.
struct AnswerCase {
  const char* name;
  bool error;
  std::vector<ScriptedAnswer> answers;
  std::int32_t result;
};

class ResultsDialogAnswerTest : public ResultsDialogTest,
                                public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ResultsDialogAnswerTest, ResultIsTheCodeOfWhatClosedTheDialog) {
  EXPECT_EQ(Show(GetParam().error, GetParam().answers), GetParam().result);
}

// Click finds a button by its control name or by its caption, as the OK and Extract Label cases
// show. A script without answers backs out as with Esc, so WarningNoAnswers gives 2.
INSTANTIATE_TEST_SUITE_P(
    Answers, ResultsDialogAnswerTest,
    ::testing::Values(
        AnswerCase{"ErrorOk", true, {ScriptedAnswer::Click(u"cmdCancel")}, 2},
        AnswerCase{"ErrorOkByCaption", true, {ScriptedAnswer::Click(u"OK")}, 2},
        AnswerCase{"ErrorEsc", true, {ScriptedAnswer::Escape()}, 2},
        AnswerCase{"ErrorEnter", true, {ScriptedAnswer::Enter()}, 2},
        AnswerCase{"ErrorClose", true, {ScriptedAnswer::Close()}, 0},
        // A hidden button cannot be clicked; the script then backs out with Esc.
        AnswerCase{"ErrorHiddenSymbol", true, {ScriptedAnswer::Click(u"cmdSymbol")}, 2},
        AnswerCase{"WarningEnter", false, {ScriptedAnswer::Enter()}, 2},
        AnswerCase{"WarningEsc", false, {ScriptedAnswer::Escape()}, 2},
        AnswerCase{"WarningSymbol", false, {ScriptedAnswer::Click(u"cmdSymbol")}, 6},
        AnswerCase{"WarningLabel", false, {ScriptedAnswer::Click(u"Extract Label")}, 7},
        AnswerCase{"WarningCancel", false, {ScriptedAnswer::Click(u"cmdCancel")}, 2},
        AnswerCase{"WarningClose", false, {ScriptedAnswer::Close()}, 0},
        AnswerCase{"WarningNoAnswers", false, {}, 2},
        // The form says which button is which, for answers that know no control names.
        AnswerCase{"WarningSymbolRole",
                   false,
                   {ScriptedAnswer::ClickRole(platform::ButtonRole::Symbol)},
                   6},
        AnswerCase{
            "WarningLabelRole", false, {ScriptedAnswer::ClickRole(platform::ButtonRole::Label)}, 7},
        AnswerCase{"WarningCancelRole",
                   false,
                   {ScriptedAnswer::ClickRole(platform::ButtonRole::Cancel)},
                   2},
        AnswerCase{"ErrorHiddenSymbolRole",
                   true,
                   {ScriptedAnswer::ClickRole(platform::ButtonRole::Symbol)},
                   2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultsDialogTest, EnlargedDialogKeepsItsMarginsAndComesBackAtThatSizeAndPlace) {
  // Only the place is stored, top 2000 and left 1000, so the first run opens at the design size
  // and is then enlarged to 9000 by 6000.
  Store({{}, {}, 2000, 1000});
  EXPECT_EQ(Show(false, {ScriptedAnswer::Click(u"cmdSymbol").AfterResize(9000, 6000)}), 6);
  EXPECT_EQ(Left().width, 9000);
  EXPECT_EQ(Left().height, 6000);
  ExpectLaidOut(Left());
  ExpectPlacement(Stored(), 9000, 6000, 1000, 2000);

  // The second run starts from what the first one saved. Its answer resizes nothing, so the view
  // on opening proves that the placement was read back.
  EXPECT_EQ(Show(false, {ScriptedAnswer::Click(u"cmdLabel")}), 7);
  EXPECT_EQ(Shown().width, 9000);
  EXPECT_EQ(Shown().height, 6000);
  EXPECT_EQ(Shown().left, 1000);
  EXPECT_EQ(Shown().top, 2000);
  ExpectLaidOut(Shown());
}

TEST_F(ResultsDialogTest, ShrinkingBelowTheMinimumDuringTheDisplayIsUndone) {
  Show(false, {ScriptedAnswer::Escape().AfterResize(100, 100)});
  // The window itself must be back at the minimum when it is left, not just the size that is
  // saved.
  EXPECT_EQ(Left().width, 5775);
  EXPECT_EQ(Left().height, 3270);
  ExpectLaidOut(Left());
  EXPECT_EQ(Stored().width, 5775);
  EXPECT_EQ(Stored().height, 3270);
}

TEST_F(ResultsDialogTest, SavedPlacementIsRoundedHalvesToEven) {
  // Each half goes to its even neighbour: 6000.5 down to 6000, 4001.5 up to 4002, 10.5 down to 10
  // and -3.5 to -4.
  Show(false, {ScriptedAnswer::Escape().AfterResize(6000.5, 4001.5).AfterMove(10.5, -3.5)});
  ExpectPlacement(Stored(), 6000, 4002, 10, -4);
}

TEST_F(ResultsDialogTest, ClosedDialogStillSavesWhereItWas) {
  Show(false, {ScriptedAnswer::Close().AfterResize(7000, 5000)});
  EXPECT_EQ(Stored().width, 7000);
  EXPECT_EQ(Stored().height, 5000);
}

TEST_F(ResultsDialogTest, AValueThatCannotBeWrittenLeavesTheOthersWritten) {
  // A longer value of the same name is neither read as a number nor replaced.
  StoreString(u"Left", u"far to the left");
  Show(false);
  EXPECT_EQ(Shown().left, 11512);
  const Placement stored = Stored();
  // Empty shows that no number was written over the string: a successful write would have made the
  // value a DWORD.
  EXPECT_FALSE(stored.left.has_value());
  EXPECT_EQ(stored.width, 5775);
  EXPECT_EQ(stored.height, 3270);
  EXPECT_EQ(stored.top, 6465);
}

TEST_F(ResultsDialogTest, JournalRecordsTheResultsDialog) {
  Show(false, {ScriptedAnswer::Click(u"cmdLabel")}, u"two\r\nlines");
  const auto entries = Journal();
  // SetUp cleared the journal, so the single entry belongs to this dialog. std::get throws if the
  // entry is of another kind, which fails the test.
  ASSERT_EQ(entries.size(), 1u);
  const auto& entry = std::get<platform::ModalWindowEntry>(entries[0]);
  EXPECT_EQ(entry.caption, u"Limner - Extraction Results");
  EXPECT_EQ(entry.text, u"two\r\nlines");
  EXPECT_EQ(entry.label, u"Warning:");
  EXPECT_EQ(entry.answer, u"cmdLabel");
  EXPECT_EQ(entry.result, 7);
}

}  // namespace
