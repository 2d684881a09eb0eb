/*
 * Drives the extraction form through its save dialog with scripted answers, against a fake host
 * and an analysis whose result each test sets. A run goes from the host's drawing to the analysis,
 * then to the save dialog, the check against the drawing's own file and the save, and any step may
 * end it early. Presenter and journal belong to the whole process, so the fixture clears the
 * journal before each test and removes the presenter after it. Answers must be in place before the
 * command is handed over, because the run is finished when that call returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/host/ErrorReporter.h"
#include "platform/Strings.h"
#include "platform/ui/ScriptedPresenter.h"
#include "platform/ui/WindowRuntime.h"
#include "support/CommandsFakeHost.h"
#include "support/DriverForm.h"
#include "support/HiddenFormClose.h"
#include "support/HostReporter.h"
#include "support/TempFolder.h"

namespace {

using platform::ScriptedAnswer;

// The expected texts are compared whole, so a change of wording in the driver must be made here as
// well.
constexpr char16_t kNoDrawing[] = u"Error: You must first load a drawing containing symbols";
constexpr char16_t kSameFile[] = u"You cannot extract a symbol to the same file";

class Driver : public ::testing::Test {
 protected:
  // The default analysis result is a symbol with a suggested name, which takes a run as far as the
  // save dialog; tests change only the field they are about.
  void SetUp() override {
    UseHostReporter();
    platform::WindowRuntime::Instance().Journal().Clear();
    form.analysisGives.IsSymbol = host::kTrue;
    form.analysisGives.DefaultFileName = u"resistor.sym";
  }
  // Without this, answers left over from one test could be given to a dialog of the next.
  void TearDown() override { platform::WindowRuntime::Instance().SetPresenter(nullptr); }

  // Answers are used up in order, one per save dialog. A test that expects a refusal therefore
  // scripts a second answer for the dialog that follows.
  void Run(std::vector<ScriptedAnswer> answers) {
    platform::WindowRuntime::Instance().SetPresenter(
        std::make_shared<platform::ScriptedPresenter>(std::move(answers)));
    form.igCommand1->Command(command);
  }

  // Picks the message boxes out of the mixed journal, keeping their order. They are copies, so
  // they stay valid when the journal is cleared.
  std::vector<platform::MessageBoxEntry> MessageBoxes() const {
    std::vector<platform::MessageBoxEntry> boxes;
    for (const auto& entry : platform::WindowRuntime::Instance().Journal().Entries()) {
      if (auto* box = std::get_if<platform::MessageBoxEntry>(&entry)) boxes.push_back(*box);
    }
    return boxes;
  }
  std::vector<platform::SaveDialogEntry> SaveDialogs() const {
    std::vector<platform::SaveDialogEntry> dialogs;
    for (const auto& entry : platform::WindowRuntime::Instance().Journal().Entries()) {
      if (auto* save = std::get_if<platform::SaveDialogEntry>(&entry)) dialogs.push_back(*save);
    }
    return dialogs;
  }
  const std::vector<engine::ErrorReport>& Reports() const {
    return engine::ErrorReporter::Shared()->Reports();
  }

  std::shared_ptr<test_support::HostApp> host = test_support::MakeHost();
  std::shared_ptr<test_support::Command> command = std::make_shared<test_support::Command>(host);
  DriverForm form;
};

// Each pass builds its own host, command and form, because it takes the document or the sheet away
// from the host. The journal is cleared within the loop so that the second pass does not count the
// first one's message.
TEST_F(Driver, NoDrawingOrNoSheetGivesTheSameMessageAndEnds) {
  for (bool noDocument : {true, false}) {
    SCOPED_TRACE(noDocument ? "no document" : "no sheet");
    auto h = test_support::MakeHost();
    if (noDocument) {
      h->rad->document.reset();
    } else {
      h->rad->document->sheet.reset();
    }
    auto c = std::make_shared<test_support::Command>(h);
    DriverForm f;
    platform::WindowRuntime::Instance().Journal().Clear();
    f.igCommand1->Command(c);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].text, kNoDrawing);
    EXPECT_EQ(MessageBoxes()[0].style, 16);
    EXPECT_EQ(MessageBoxes()[0].title, u"Limner - Extraction Results");
    EXPECT_EQ(f.analysisCalls, 0);
    EXPECT_TRUE(SaveDialogs().empty());
    EXPECT_EQ(c->done, 1);
  }
}

// Enter accepts the name the dialog opened with, so this follows "resistor.sym" from the analysis
// through the dialog to the save. The datum of 2.5 shows that the analysis result reaches the save
// as well.
TEST_F(Driver, SavesWithTheSuggestedNameUnderTheSymbolTitle) {
  form.analysisGives.DatumX = 2.5;
  Run({ScriptedAnswer::Enter()});
  ASSERT_EQ(SaveDialogs().size(), 1u);
  EXPECT_EQ(SaveDialogs()[0].title, u"Limner - Save Symbol File");
  EXPECT_EQ(SaveDialogs()[0].fileName, u"resistor.sym");
  EXPECT_EQ(SaveDialogs()[0].filter, u"Symbol Files|*.sym");
  ASSERT_EQ(form.saves.size(), 1u);
  EXPECT_EQ(form.saves[0].fileName, u"resistor.sym");
  EXPECT_EQ(form.saves[0].primitiveCount, 1);
  EXPECT_EQ(form.saves[0].datumX, 2.5);
  EXPECT_EQ(command->done, 1);
  EXPECT_EQ(form.m_sResultsTitle, u"Limner - Extraction Results");
}

// Only the dialog's title depends on the kind; a label keeps the filter for *.sym.
TEST_F(Driver, ALabelIsSavedUnderTheLabelTitleWithTheSameFilter) {
  form.analysisGives.IsSymbol = host::kFalse;
  Run({ScriptedAnswer::SaveAs(u"/out/tag.sym")});
  ASSERT_EQ(SaveDialogs().size(), 1u);
  EXPECT_EQ(SaveDialogs()[0].title, u"Limner - Save Label File");
  EXPECT_EQ(SaveDialogs()[0].filter, u"Symbol Files|*.sym");
  ASSERT_EQ(form.saves.size(), 1u);
  EXPECT_EQ(form.saves[0].fileName, u"/out/tag.sym");
}

// The title is read twice: before the analysis for the results title and again after it for the
// save dialog. Renaming in between gives "Limner - Extraction Results" but "Renamed - Save Symbol
// File".
TEST_F(Driver, TheSaveTitleTakesTheTitleAsReadAfterTheAnalysis) {
  form.duringAnalysis = [&] { host->limner->title = u"Renamed"; };
  Run({ScriptedAnswer::CancelDialog()});
  ASSERT_EQ(SaveDialogs().size(), 1u);
  EXPECT_EQ(SaveDialogs()[0].title, u"Renamed - Save Symbol File");
  EXPECT_EQ(form.m_sResultsTitle, u"Limner - Extraction Results");
}

TEST_F(Driver, AnEmptySuggestedNameOpensTheDialogEmpty) {
  form.analysisGives.DefaultFileName.clear();
  Run({ScriptedAnswer::CancelDialog()});
  ASSERT_EQ(SaveDialogs().size(), 1u);
  EXPECT_EQ(SaveDialogs()[0].fileName, u"");
}

// An empty name counts as a cancel: it is neither refused with a message nor offered again.
TEST_F(Driver, CancelOrAnEmptyNameEndsWithoutSaving) {
  for (auto answer : {ScriptedAnswer::CancelDialog(), ScriptedAnswer::SaveAs(u"")}) {
    DriverForm f;
    f.analysisGives.DefaultFileName = u"x.sym";
    auto c = std::make_shared<test_support::Command>(host);
    platform::WindowRuntime::Instance().SetPresenter(
        std::make_shared<platform::ScriptedPresenter>(std::vector<ScriptedAnswer>{answer}));
    f.igCommand1->Command(c);
    EXPECT_TRUE(f.saves.empty());
    EXPECT_EQ(c->done, 1);
  }
  EXPECT_TRUE(MessageBoxes().empty());
}

// The scripted Enter would save if a dialog did open, so the empty list of saves does not merely
// come from a missing answer.
TEST_F(Driver, WhenTheAnalysisStopsNoSaveDialogIsShown) {
  form.analysisResult = false;
  Run({ScriptedAnswer::Enter()});
  EXPECT_TRUE(SaveDialogs().empty());
  EXPECT_TRUE(form.saves.empty());
  EXPECT_EQ(command->done, 1);
  EXPECT_TRUE(MessageBoxes().empty());
}

// The comparison ignores case, so this path counts as the drawing's own. The second dialog opens
// with the refused name rather than the suggested one, letting the user correct what was typed.
TEST_F(Driver, TheDrawingsOwnFileInAnotherCaseIsRefusedAndOfferedAgain) {
  Run({ScriptedAnswer::SaveAs(u"/DRAWINGS/Symbol.DXF"), ScriptedAnswer::CancelDialog()});
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].text, kSameFile);
  EXPECT_EQ(MessageBoxes()[0].style, 48);
  EXPECT_EQ(MessageBoxes()[0].title, u"Limner - Extraction Results");
  ASSERT_EQ(SaveDialogs().size(), 2u);
  EXPECT_EQ(SaveDialogs()[1].title, u"Limner - Save Symbol File");
  EXPECT_EQ(SaveDialogs()[1].fileName, u"/DRAWINGS/Symbol.DXF");
  EXPECT_TRUE(form.saves.empty());
  EXPECT_EQ(command->done, 1);
}

// When the folder cannot be read, the drawing is known by its bare name: "symbol.dxf" is refused,
// while "/out/x.sym" is saved. The failed read is tolerated and must not show up as an error
// report.
TEST_F(Driver, AnUnreadablePathLeavesTheNameAloneToCompare) {
  host->rad->document->pathFails = true;
  Run({ScriptedAnswer::SaveAs(u"symbol.dxf"), ScriptedAnswer::SaveAs(u"/out/x.sym")});
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].text, kSameFile);
  ASSERT_EQ(form.saves.size(), 1u);
  EXPECT_EQ(form.saves[0].fileName, u"/out/x.sym");
  EXPECT_TRUE(Reports().empty());
}

// Another spelling of the drawing's own file would overwrite it; it is refused like
// the drawing's name itself.
TEST_F(Driver, AnotherSpellingOfTheDrawingsFileOnDiskIsRefused) {
  // Real files are needed here, since a link can only be matched to its target on disk. The folder
  // "sub" must exist too, or the path through "sub/.." would not resolve.
  const test_support::TempFolder temp;
  const std::filesystem::path& folder = temp.Path();
  std::filesystem::create_directory(folder / "sub");
  std::ofstream(folder / "symbol.dxf") << "0\nEOF\n";
  std::filesystem::create_symlink(folder / "symbol.dxf", folder / "link.sym");
  host->rad->document->path = platform::FromUtf8(folder.string() + "/");
  // Joining paths with / does not normalize them, so the "." and ".." parts reach the driver as
  // written. The link shares neither name nor extension with the drawing, so comparing text alone
  // would let it through.
  const std::vector<std::string> spellings = {
      (folder / "." / "symbol.dxf").string(),
      (folder / "sub" / ".." / "symbol.dxf").string(),
      (folder / "link.sym").string(),
  };
  // Each script holds only the refused name; the command must still end once when the dialog
  // offered again finds no answer left.
  for (const auto& spelling : spellings) {
    SCOPED_TRACE(spelling);
    DriverForm f;
    auto c = std::make_shared<test_support::Command>(host);
    platform::WindowRuntime::Instance().Journal().Clear();
    platform::WindowRuntime::Instance().SetPresenter(std::make_shared<platform::ScriptedPresenter>(
        std::vector<ScriptedAnswer>{ScriptedAnswer::SaveAs(platform::FromUtf8(spelling))}));
    f.igCommand1->Command(c);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].text, kSameFile);
    EXPECT_TRUE(f.saves.empty());
    EXPECT_EQ(c->done, 1);
  }
}

// The title is the first thing to fail here, before the analysis, hence no analysis calls. The
// failure goes to the reporter with the host's own number and description, not to a message box,
// and the command still ends.
TEST_F(Driver, AHostFailureIsReportedUnderTheDriversNameAndEndsTheCommand) {
  host->limner->titleFails = true;
  Run({});
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].procedure, u"frmSymbolExtract::igCommand1_Initialize");
  EXPECT_EQ(Reports()[0].description, u"Title");
  EXPECT_EQ(Reports()[0].number, 5);
  EXPECT_EQ(form.analysisCalls, 0);
  EXPECT_TRUE(MessageBoxes().empty());
  EXPECT_EQ(command->done, 1);
}

// The form outlives its command in this test, so host pointers kept in it would hold on to the
// host after the run; ending the command has to clear both.
TEST_F(Driver, TerminateLetsGoOfTheHostObjects) {
  Run({ScriptedAnswer::CancelDialog()});
  EXPECT_EQ(form.m_oRADApp, nullptr);
  EXPECT_EQ(form.m_oLimnerApp, nullptr);
}

// The check is shared with the toggle form's tests, so both forms are held to the same closing
// rule.
TEST_F(Driver, OnlyTheUsersCloseOfTheHiddenFormRestoresInput) {
  ExpectOnlyTheUsersCloseRestoresInput(form, *host, command);
}

}  // namespace
