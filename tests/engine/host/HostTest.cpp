/*
 * Drives a Host through its public objects and checks links between them, recorded commands,
 * components created by program id, and the loading of drawings. The fixture gives each of its
 * tests a new Host and temporary folder, and the drawing tests write a file there, load it, then
 * look at it through Rad, Documents or ActiveModel. The HostLifetimeTest cases use no fixture and
 * build their own hosts, because a second Host beside a living one throws std::logic_error. Errors
 * raised as HostError are turned into numbers for comparison.
 */
#include <gtest/gtest.h>

#include "engine/dxf/DxfWriter.h"
#include "engine/host/Host.h"
#include "engine/host/HostErrors.h"
#include "engine/model/Model.h"
#include "host/Components.h"
#include "host/SymbolPropertiesEditor.h"
#include "platform/Com.h"
#include "platform/Strings.h"
#include "platform/controls/CommandControl.h"
#include "support/HostTestFiles.h"

namespace engine {
namespace {

using test_support::TempFolder;

// Gives 0 when the call raises nothing, so a test expecting a nonzero number fails in that case.
// Exceptions other than HostError pass through and fail the test by themselves.
std::int32_t ErrorNumberOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const host::HostError& error) {
    return error.Number();
  }
  return 0;
}

class HostTest : public ::testing::Test {
 protected:
  // Reports are still collected with a null output: later tests read them back from Reports().
  HostTest() { host_.Reporter().Output(nullptr); }

  std::filesystem::path WriteSampleDrawing(const std::string& name) {
    auto file = folder_ / name;
    dxf::WriteFile(test_support::SampleSymbolDrawing(), file.string());
    return file;
  }

  // Declared before host_, so the host is destroyed first and the folder outlives it.
  TempFolder folder_;
  Host host_;
};

TEST_F(HostTest, ObjectsReachEachOther) {
  auto application = host_.Application();
  EXPECT_EQ(application->RADApplication(), host_.Rad());
  EXPECT_EQ(application->LimnerApp(), host_.Limner());
  EXPECT_EQ(host_.Rad()->Parent(), application);
  EXPECT_EQ(host_.Rad()->Documents(), host_.Documents());
  EXPECT_EQ(host_.NewCommand()->Application(), application);
}

TEST_F(HostTest, WithoutADrawingThereIsNoDocumentNorSelection) {
  EXPECT_EQ(host_.Rad()->ActiveDocument(), nullptr);
  EXPECT_EQ(host_.ActiveModel(), nullptr);
  // With no drawing the document and model are null, but asking for the selection raises instead
  // of giving null.
  EXPECT_EQ(ErrorNumberOf([&] { host_.Rad()->ActiveSelectSet(); }), kErrObjectNotSet);
}

TEST_F(HostTest, RecordsCommandStatesAndInteractive) {
  auto rad = host_.Rad();
  EXPECT_EQ(rad->Interactive(), host::kTrue);
  host::VBool on = host::kTrue;
  host::VBool off = host::kFalse;
  rad->SetCommandState(RadApplication::kExtractAllAsPartsCommand, on);
  rad->SetCommandState(RadApplication::kExtractAllAsPartsCommand, off);
  rad->Interactive(host::kFalse);
  rad->Interactive(host::kTrue);

  // Both calls are kept in order with their command number, even though the second undoes the
  // first.
  const std::vector<CommandStateCall> states{{13006, host::kTrue}, {13006, host::kFalse}};
  EXPECT_EQ(rad->CommandStates(), states);
  // The starting kTrue is not a change, so the list holds just the two values that were put.
  EXPECT_EQ(rad->InteractiveChanges(), (std::vector<host::VBool>{host::kFalse, host::kTrue}));
  EXPECT_EQ(rad->Interactive(), host::kTrue);
}

TEST_F(HostTest, CommandEndsOnceThroughTheCommandControl) {
  platform::CommandControl control;
  auto first = host_.NewCommand();
  control.Command(first);
  control.Done(host::kTrue);
  first->CommandDone();  // a second report of the same end
  EXPECT_TRUE(first->IsDone());
  // The control has already ended the command, so the direct CommandDone call must leave the count
  // at 1.
  EXPECT_EQ(host_.CommandsDone(), 1);

  // The same control takes a second command after the first has ended, and that end is counted
  // separately.
  control.Command(host_.NewCommand());
  control.Done(host::kTrue);
  EXPECT_EQ(host_.CommandsDone(), 2);
}

TEST_F(HostTest, ComponentsAreCreatableWhileTheHostLives) {
  auto reporter = platform::CreateObject(host::kErrorReporterProgId);
  // The reporter is shared: the program id gives the host's own instance by address, and asking
  // again gives it once more.
  EXPECT_EQ(reporter.get(), &host_.Reporter());
  EXPECT_EQ(platform::CreateObject(host::kErrorReporterProgId), reporter);

  auto editor = platform::CreateObject(host::kSymbolPropertiesEditorProgId);
  EXPECT_NE(std::dynamic_pointer_cast<host::ISymbolPropertiesEditor>(editor), nullptr);
  // Editors are made anew for each request. The first one is still held here, so the second cannot
  // pass by reusing its address.
  EXPECT_NE(platform::CreateObject(host::kSymbolPropertiesEditorProgId), editor);
}

TEST_F(HostTest, ReportsThroughTheComponentReachTheHost) {
  auto reporter = std::dynamic_pointer_cast<host::IErrorReporter>(
      platform::CreateObject(host::kErrorReporterProgId));
  // The cast gives null if the component lacks the interface; stopping here keeps the call below
  // from going through a null pointer.
  ASSERT_TRUE(reporter);
  host::String helpFile, procedure = u"SaveSymbol";
  std::int32_t context = 0, number = 75, flags = 48, reserved = 0;
  host::VBool show = host::kFalse;
  reporter->ReportError(u"LimnerHost", u"Could not write", helpFile, context, number, procedure,
                        flags, reserved, show);
  ASSERT_EQ(host_.Reporter().Reports().size(), 1u);
  // The stored report takes procedure, source, description and number, in that order; the help
  // file, context and flags are not part of the comparison.
  EXPECT_EQ(host_.Reporter().Reports()[0],
            (ErrorReport{u"SaveSymbol", u"LimnerHost", u"Could not write", 75}));
}

TEST(HostLifetimeTest, ComponentsGoWithTheHostAndOneHostAtATime) {
  {
    Host host;
    // The failed second construction must not disturb the first host, so a component is created
    // right after it.
    EXPECT_THROW(Host second, std::logic_error);
    EXPECT_NO_THROW(platform::CreateObject(host::kErrorReporterProgId));
  }
  // The inner scope has ended the host, and both program ids must now be refused with the same
  // error.
  for (const char16_t* progId : {host::kErrorReporterProgId, host::kSymbolPropertiesEditorProgId}) {
    EXPECT_EQ(ErrorNumberOf([&] { platform::CreateObject(progId); }),
              platform::kErrCannotCreateObject);
  }
  Host again;  // the first host's end let another start
}

TEST(HostLifetimeTest, ALaterHostReportsIntoTheSameReporterAfresh) {
  // The command library keeps the first reporter it is given; a later host's reports
  // must reach that same instance, and its run starts with no reports.
  platform::ObjectPtr kept;
  {
    Host host;
    host.Reporter().Output(nullptr);
    // This pointer deliberately outlives the first host and is the one the report is made through
    // under the second.
    kept = platform::CreateObject(host::kErrorReporterProgId);
    host.Reporter().TraceLine(u"ignored");
  }
  Host host;
  host.Reporter().Output(nullptr);
  auto reporter = std::dynamic_pointer_cast<host::IErrorReporter>(kept);
  host::String helpFile, procedure = u"p";
  std::int32_t context = 0, number = 1, flags = 48, reserved = 0;
  host::VBool show = host::kFalse;
  reporter->ReportError(u"s", u"d", helpFile, context, number, procedure, flags, reserved, show);
  // Exactly one report shows that the old pointer reaches the new host and that the trace line
  // written under the first host is not counted.
  EXPECT_EQ(host.Reporter().Reports().size(), 1u);
}

// Changes the working folder for one scope. It belongs to the whole process, so it must be put
// back even when an ASSERT leaves the test early.
class CurrentFolder {
 public:
  // The old folder is saved before the change. If the change throws, the destructor does not run,
  // and there is nothing to restore.
  explicit CurrentFolder(const std::filesystem::path& folder)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

TEST_F(HostTest, LoadedDrawingIsTheActiveDocumentNamedByItsWholeFileName) {
  const auto file = WriteSampleDrawing("drawing.dxf");
  std::filesystem::create_directory(folder_ / "sub");
  CurrentFolder current(folder_ / "sub");
  // The relative spellings start from the sub folder, so "../drawing.dxf" and
  // "../sub/../drawing.dxf" both lead to the one file in folder_.
  const std::filesystem::path spellings[] = {file, "../drawing.dxf", "./../drawing.dxf",
                                             "../sub/../drawing.dxf",
                                             folder_.Path() / "." / "drawing.dxf"};
  for (const auto& given : spellings) {
    SCOPED_TRACE(given.string());
    auto document = host_.LoadDrawing(given);
    EXPECT_EQ(host_.Rad()->ActiveDocument(), document);
    const host::String path = document->Path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), u'/');
    // Path ends in a separator, so joining it directly to Name must give the full normal file
    // name, whichever spelling was loaded.
    EXPECT_EQ(platform::ToUtf8(path + document->Name()), file.string());
    EXPECT_EQ(document->Name(), u"drawing.dxf");
    EXPECT_NE(document->ActiveSheet(), nullptr);
    // Closing here lets the next spelling start with no active document, so a leftover one cannot
    // satisfy its checks.
    document->Close(host::kFalse);
    EXPECT_EQ(host_.Rad()->ActiveDocument(), nullptr);
  }
}

TEST_F(HostTest, ActiveModelAndSelectionAreTheLoadedDrawings) {
  host_.LoadDrawing(WriteSampleDrawing("drawing.dxf"));
  auto model = host_.ActiveModel();
  ASSERT_NE(model, nullptr);
  // The group of line and circle, the text and the insert.
  EXPECT_EQ(model->Objects().size(), 3u);
  // The application hands out the model's own selection object, not another one with equal
  // contents.
  EXPECT_EQ(host_.Rad()->ActiveSelectSet(), model->ActiveSelectSet());
}

TEST_F(HostTest, LoadingWhatIsNoDrawingRaises) {
  // The DXF text breaks off inside its ENTITIES section: a LINE begins but has no coordinates, and
  // neither ENDSEC nor EOF follows.
  test_support::WriteBytes(folder_ / "broken.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n");
  struct Case {
    std::filesystem::path file;
    std::int32_t number;
  };
  const Case cases[] = {
      {folder_ / "missing.dxf", kErrFileNotFound},
      {folder_ / "broken.dxf", kErrInvalidFileFormat},
      {folder_.Path(), kErrPathFileAccess},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    EXPECT_EQ(ErrorNumberOf([&] { host_.LoadDrawing(c.file); }), c.number);
    EXPECT_EQ(host_.Rad()->ActiveDocument(), nullptr);
    // A failed load must leave no document behind, neither active nor merely listed in the
    // collection.
    EXPECT_EQ(host_.Documents()->Count(), 0);
  }
}

}  // namespace
}  // namespace engine
