/*
 * Runs limner extract in real windows on the tests' own X display and checks what the results
 * dialog shows, how it answers and where it is placed. One display serves a whole suite, while the
 * folder and the registry are made anew for each test. A test starts a run, finds the window by
 * its caption, waits for a report of what is shown and then acts with pointer, keys or window
 * manager. The exit code, report.json and the stored placement are looked at once the program has
 * ended. Expected control positions are worked out here from the resize rule and compared with the
 * reported pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/host/LimnerApplication.h"
#include "platform/desktop/DesktopSession.h"
#include "support/TempFolder.h"
#include "support/TempRegistry.h"
#include "ui/RegistryTools.h"

using symbol_extract::GetRegistryLong;
using symbol_extract::SaveRegistryLong;

namespace {

using test_support::DesktopRun;
using test_support::ShownWindow;
using test_support::XDisplay;

// WaitForWindow looks for the exact title, so these captions are search keys as well as expected
// texts: a changed caption shows up as a window that never appears.
const std::string kResultsCaption = "Limner - Extraction Results";
const std::string kSaveCaption = "Limner - Save Symbol File";

// -1 is handed in for a missing value; the sizes and positions compared in these tests are all
// positive, so it cannot be mistaken for a stored one.
std::int32_t Stored(const char16_t* name) {
  std::int32_t missing = -1;
  return GetRegistryLong(engine::LimnerApplication::kRegistryKey, name, missing);
}

void Store(const char16_t* name, std::int32_t value) {
  SaveRegistryLong(engine::LimnerApplication::kRegistryKey, name, value);
}

// Where the results dialog's resize rule puts its controls for a client area of the
// given size in twips, in the window's pixels.
struct RuleLayout {
  int textWidth, textHeight, cancelLeft, labelLeft, symbolLeft, buttonsTop;
};

// Works in twips throughout and turns to pixels only at the end. A client area of 600 x 400 pixels
// at 15 twips each is 9000 x 6000: the text becomes 8040 x 4905 twips, or 536 x 327 pixels, the
// buttons start at 511, 422 and 333 from the left and their top is at 367.
RuleLayout ByTheRule(double clientWidth, double clientHeight, double twipsX, double twipsY) {
  const double textWidth = clientWidth - 840 - 120;
  const double textHeight = clientHeight - 480 - 375 - 240;
  // The buttons are chained from the right: Cancel ends where the text ends, and each further one
  // lies its own width of 1215 and a gap of 120 to the left.
  const double cancelLeft = 840 + textWidth - 1215;
  const double labelLeft = cancelLeft - 120 - 1215;
  const double symbolLeft = labelLeft - 120 - 1215;
  const double buttonsTop = 480 + textHeight + 120;
  // Each result is rounded once, from exact twips, so no rounding error is carried from one button
  // to the next.
  auto x = [&](double twips) { return static_cast<int>(std::lround(twips / twipsX)); };
  auto y = [&](double twips) { return static_cast<int>(std::lround(twips / twipsY)); };
  return {x(textWidth), y(textHeight), x(cancelLeft), x(labelLeft), x(symbolLeft), y(buttonsTop)};
}

// The scale comes from the report itself, so the check holds for whatever twips per pixel the
// display has. A value or control missing from the report makes at() throw, which fails the test.
void ExpectLaidOutByTheRule(const ShownWindow& shown) {
  const double twipsX = shown.values.at("twipsPerPixelX");
  const double twipsY = shown.values.at("twipsPerPixelY");
  const RuleLayout rule = ByTheRule(shown.values.at("width") * twipsX,
                                    shown.values.at("height") * twipsY, twipsX, twipsY);
  const auto& c = shown.controls;
  EXPECT_EQ(c.at("Text").width, rule.textWidth);
  EXPECT_EQ(c.at("Text").height, rule.textHeight);
  EXPECT_EQ(c.at("cmdCancel").x, rule.cancelLeft);
  EXPECT_EQ(c.at("cmdLabel").x, rule.labelLeft);
  EXPECT_EQ(c.at("cmdSymbol").x, rule.symbolLeft);
  for (const char* button : {"cmdCancel", "cmdLabel", "cmdSymbol"}) {
    EXPECT_EQ(c.at(button).y, rule.buttonsTop) << button;
  }
}

class DesktopWindows : public ::testing::Test {
 protected:
  // DesktopAnswers inherits this pair, so its suite starts and deletes a display of its own;
  // display_ is never shared by two suites at once.
  static void SetUpTestSuite() { display_ = new XDisplay; }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }

  void SetUp() override {
    if (std::string(LIMNER_DESKTOP_LIBRARY).empty()) {
      GTEST_SKIP() << "limner was built without Qt 6 Widgets: it has no desktop windows";
    }
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test has to ask
    // again whether there is a display.
    if (display_->Name().empty()) {
      GTEST_SKIP() << "no display for the desktop tests: " << display_->WhyNot();
    }
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under AddressSanitizer Qt cannot start on Xvfb: its keyboard library "
                    "(libxkbcommon-x11) over-reads a key name of the server's keymap; the "
                    "desktop window tests run in the plain build";
#endif
    // Extract names its drawing without a path, so the drawing has to lie in the folder the run is
    // given.
    for (const char* example : {"findings.dxf", "resistor.dxf"}) {
      std::filesystem::copy_file(std::filesystem::path(LIMNER_SOURCE_DIR) / "examples" / example,
                                 folder_ / example);
    }
  }

  // limner extract on a drawing with findings, so the results dialog asks; the
  // presenter is limner's own choice with a display there.
  std::unique_ptr<DesktopRun> Extract(std::vector<std::string> more = {}) {
    std::vector<std::string> arguments{"extract", "findings.dxf", "--report", "report.json"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return std::make_unique<DesktopRun>(*display_, folder_.Path(), registry_.File(), arguments);
  }

  // A missing file gives a null value, whose members read as null again, so a comparison with a
  // number fails as an ordinary expectation. Parsing is told not to throw and returns a discarded
  // value for broken JSON.
  nlohmann::json Report() const {
    std::ifstream in(folder_ / "report.json");
    return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  }

  std::optional<std::string> ResultsWindow() const {
    return display_->WaitForWindow(kResultsCaption);
  }

  // xdotool sends a key to the window that has the focus, so the focus is set first and --sync
  // waits until it has arrived. If that fails the key is not sent at all.
  bool Key(const std::string& window, const std::string& key) const {
    return display_->Xdo({"windowfocus", "--sync", window}).exitCode == 0 &&
           display_->Xdo({"key", key}).exitCode == 0;
  }

  static XDisplay* display_;
  TempRegistry registry_;
  test_support::TempFolder folder_;
};

XDisplay* DesktopWindows::display_ = nullptr;

TEST_F(DesktopWindows, ResultsDialogAppearsAndExtractSymbolGoesOnToTheSaveDialog) {
  auto run = Extract();
  const auto window = ResultsWindow();
  ASSERT_TRUE(window) << run->ErrorOutput();
  // The first report is enough here, but there must be one: Click takes the control's position
  // from the last report.
  const auto shown = run->WaitForShown([](const ShownWindow&) { return true; });
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->caption, kResultsCaption);
  EXPECT_EQ(shown->controls.at("lblWarn").text, "Warning:");
  EXPECT_TRUE(shown->controls.at("PictureExclaim").visible);
  EXPECT_FALSE(shown->controls.at("PictureCritical").visible);
  EXPECT_TRUE(shown->controls.at("cmdCancel").isDefault);
  // The host application's icon, a 16 x 16 picture.
  EXPECT_EQ(display_->IconSizes(*window), (std::vector<std::pair<int, int>>{{16, 16}}));
  ASSERT_TRUE(run->Click(*window, "cmdSymbol"));

  const auto save = display_->WaitForWindow(kSaveCaption);
  ASSERT_TRUE(save) << run->ErrorOutput();
  // The preset name is selected in the file name box: typing replaces it.
  ASSERT_EQ(display_->Xdo({"windowfocus", "--sync", *save}).exitCode, 0);
  // The 20 is the pause between keystrokes in milliseconds. The keys go to the focused window,
  // which is why the focus is settled in a call before this one.
  ASSERT_EQ(display_->Xdo({"type", "--delay", "20", "chosen"}).exitCode, 0);
  ASSERT_EQ(display_->Xdo({"key", "Return"}).exitCode, 0);

  ASSERT_EQ(run->Wait(), 0) << run->ErrorOutput();
  // The filter's extension is added to a name typed without one.
  EXPECT_TRUE(std::filesystem::is_regular_file(folder_ / "chosen.sym"));
  const nlohmann::json report = Report();
  // 6 is the result recorded for cmdSymbol; the tests below expect 2 for Cancel and 0 for the
  // title bar.
  EXPECT_EQ(report["results_dialog"]["result"], 6);
  // An assertion, because the next line takes the first element.
  ASSERT_EQ(report["save_dialogs"].size(), 1u);
  EXPECT_EQ(report["save_dialogs"][0]["title"], kSaveCaption);
}

// One way to dismiss the dialog. The name becomes part of the test's name, so it must be unique
// and made of letters and digits.
struct Answer {
  const char* name;
  const char* key;  // nullptr: the title bar's close
  int result;
};

class DesktopAnswers : public DesktopWindows, public ::testing::WithParamInterface<Answer> {};

TEST_P(DesktopAnswers, EndTheDialogWithTheirResultAndNothingIsWritten) {
  auto run = Extract();
  const auto window = ResultsWindow();
  ASSERT_TRUE(window) << run->ErrorOutput();
  ASSERT_TRUE(run->WaitForShown([](const ShownWindow&) { return true; }));
  if (GetParam().key != nullptr) {
    ASSERT_TRUE(Key(*window, GetParam().key));
  } else {
    ASSERT_TRUE(display_->CloseFromTitleBar(*window));
  }
  // All three answers end with exit code 1, so only the recorded result tells the title bar's 0
  // from the 2 of Escape and Return.
  EXPECT_EQ(run->Wait(), 1) << run->ErrorOutput();
  EXPECT_EQ(Report()["results_dialog"]["result"], GetParam().result);
  EXPECT_TRUE(Report()["save_dialogs"].empty());
}

INSTANTIATE_TEST_SUITE_P(Desktop, DesktopAnswers,
                         ::testing::Values(Answer{"Escape", "Escape", 2},
                                           Answer{"EnterOnTheDefaultCancel", "Return", 2},
                                           Answer{"TitleBarClose", nullptr, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both runs use the fixture's one registry: the first stores its placement on closing and the
// second opens from it.
TEST_F(DesktopWindows, AResizeMovesTheButtonsByTheRuleAndTheNextRunOpensAtThatSizeAndPlace) {
  {
    auto run = Extract();
    const auto window = ResultsWindow();
    ASSERT_TRUE(window) << run->ErrorOutput();
    ASSERT_TRUE(run->WaitForShown([](const ShownWindow&) { return true; }));
    ASSERT_EQ(display_->Xdo({"windowsize", "--sync", *window, "600", "400"}).exitCode, 0);
    ASSERT_EQ(display_->Xdo({"windowmove", "--sync", *window, "100", "80"}).exitCode, 0);
    // Resizing and moving are two requests and may be reported one after the other, so the wait is
    // for a report that has both.
    const auto shown = run->WaitForShown([](const ShownWindow& w) {
      return w.values.at("width") == 600 && w.values.at("height") == 400 &&
             w.values.at("x") == 100 && w.values.at("y") == 80;
    });
    // The last report comes back even when the wait runs out, so this says only that there was
    // one; the stored values below pin size and place.
    ASSERT_TRUE(shown);
    ExpectLaidOutByTheRule(*shown);
    ASSERT_TRUE(Key(*window, "Escape"));
    ASSERT_EQ(run->Wait(), 1) << run->ErrorOutput();
  }
  // Outer size: the client area and the frame around it (4 pixels a side, a title
  // bar of 20), in twips.
  EXPECT_EQ(Stored(u"Width"), (600 + 8) * 15);
  // 28 is the title bar of 20 and 4 pixels each above and below, which makes 428 * 15 = 6420
  // twips.
  EXPECT_EQ(Stored(u"Height"), (400 + 28) * 15);
  // The position is stored without any allowance for the frame: 100 pixels are 1500 twips, and 80
  // are 1200.
  EXPECT_EQ(Stored(u"Left"), 100 * 15);
  EXPECT_EQ(Stored(u"Top"), 80 * 15);

  auto again = Extract();
  const auto window = ResultsWindow();
  ASSERT_TRUE(window) << again->ErrorOutput();
  const auto shown = again->WaitForShown([](const ShownWindow&) { return true; });
  ASSERT_TRUE(shown);
  const auto geometry = display_->GeometryOf(*window);
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->width, 600);
  EXPECT_EQ(geometry->height, 400);
  EXPECT_EQ(geometry->x, 100);
  EXPECT_EQ(geometry->y, 80);
  ExpectLaidOutByTheRule(*shown);
  ASSERT_TRUE(Key(*window, "Escape"));
  EXPECT_EQ(again->Wait(), 1);
}

// Both stored sizes are too small and are raised, while the stored position is used as it is: 450
// and 300 twips are 30 and 20 pixels.
TEST_F(DesktopWindows, AStoredSizeBelowTheMinimumOpensAtTheMinimumAndTheWindowStaysThere) {
  Store(u"Width", 1000);
  Store(u"Height", 900);
  Store(u"Top", 300);
  Store(u"Left", 450);
  auto run = Extract();
  const auto window = ResultsWindow();
  ASSERT_TRUE(window) << run->ErrorOutput();
  ASSERT_TRUE(run->WaitForShown([](const ShownWindow&) { return true; }));
  // The minimum outer size, 5775 x 3270 twips, less the frame.
  const int minimumWidth = (5775 - 120) / 15;
  // The frame's 8 and 28 pixels are 120 and 420 twips, which leaves a client area of 377 x 190
  // pixels.
  const int minimumHeight = (3270 - 420) / 15;
  auto geometry = display_->GeometryOf(*window);
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->width, minimumWidth);
  EXPECT_EQ(geometry->height, minimumHeight);
  EXPECT_EQ(geometry->x, 450 / 15);
  EXPECT_EQ(geometry->y, 300 / 15);

  // Made smaller than that by force, it comes back to the minimum.
  ASSERT_EQ(display_->Xdo({"windowsize", *window, "200", "100"}).exitCode, 0);
  // The resize was sent without --sync, since 200 x 100 is not the size that remains.
  const auto shown = run->WaitForShown([&](const ShownWindow& w) {
    return w.values.at("width") == minimumWidth && w.values.at("height") == minimumHeight &&
           w.controls.at("Text").width > 0;
  });
  ASSERT_TRUE(shown);
  ExpectLaidOutByTheRule(*shown);
  ASSERT_TRUE(Key(*window, "Escape"));
  ASSERT_EQ(run->Wait(), 1) << run->ErrorOutput();
  // Closing replaces the stored 1000 and 900 by the size the window really had: 377 * 15 + 120 =
  // 5775 and 190 * 15 + 420 = 3270.
  EXPECT_EQ(Stored(u"Width"), 5775);
  EXPECT_EQ(Stored(u"Height"), 3270);
}

TEST_F(DesktopWindows, TheErrorDialogHasOneOkButtonUnderTheRightEndOfTheText) {
  // Nothing selected: no geometry, the error mode.
  auto run = Extract({"--ui", "desktop", "--layer", "NO-SUCH-LAYER"});
  const auto window = ResultsWindow();
  ASSERT_TRUE(window) << run->ErrorOutput();
  const auto shown = run->WaitForShown([](const ShownWindow&) { return true; });
  ASSERT_TRUE(shown);
  const auto& c = shown->controls;
  EXPECT_EQ(c.at("lblWarn").text, "Error:");
  EXPECT_TRUE(c.at("PictureCritical").visible);
  EXPECT_FALSE(c.at("PictureExclaim").visible);
  int buttons = 0;
  // Hidden controls are in the report too, so only visible ones whose name begins with cmd are
  // counted.
  for (const auto& [name, control] : c) {
    if (name.rfind("cmd", 0) == 0 && control.visible) ++buttons;
  }
  EXPECT_EQ(buttons, 1);
  const auto& ok = c.at("cmdCancel");
  const auto& text = c.at("Text");
  EXPECT_EQ(ok.text, "OK");
  // Right edges are compared, so the button must end exactly where the text does, whatever the
  // width of either.
  EXPECT_EQ(ok.x + ok.width, text.x + text.width);
  EXPECT_GT(ok.y, text.y + text.height);
  ASSERT_TRUE(run->Click(*window, "cmdCancel"));
  EXPECT_EQ(run->Wait(), 1) << run->ErrorOutput();
  // OK is cmdCancel with another text, and it gives the same result 2.
  EXPECT_EQ(Report()["results_dialog"]["result"], 2);
}

}  // namespace
