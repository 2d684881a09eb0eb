// A symbol reaches its file once, whole: the sheet's write stages it, the document
// opened from that path is the staged one, and only closing it with saving publishes
// geometry and properties together. Anything else leaves the old file byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/dxf/DxfReader.h"
#include "engine/dxf/DxfWriter.h"
#include "engine/host/Document.h"
#include "engine/host/DocumentCollection.h"
#include "engine/host/Host.h"
#include "engine/host/HostErrors.h"
#include "engine/model/Model.h"
#include "engine/model/TypeCodes.h"
#include "platform/Strings.h"
#include "support/HostTestFiles.h"

namespace engine {
namespace {

using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

const std::string kOldBytes = "the symbol that was there\n";

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Publication : public ::testing::Test {
 public:
  Publication() {
    host_.Reporter().Output(nullptr);
    const auto drawing = folder_ / "drawing.dxf";
    dxf::WriteFile(test_support::SampleSymbolDrawing(), drawing.string());
    host_.LoadDrawing(drawing);
    for (const auto& object : host_.ActiveModel()->Objects()) {
      if (object->Type() == host::TextBoxType) primitives_.push_back(object);
    }
    WriteBytes(target_, kOldBytes);
  }

  void Stage() {
    std::int32_t count = static_cast<std::int32_t>(primitives_.size());
    double x = 0, y = 0;
    host::String name = platform::FromUtf8(target_.string());
    host_.Documents()->Active()->ActiveSheet()->WriteSymbolFile(count, primitives_, x, y, name);
  }

  host::DocumentPtr OpenTarget() {
    host::String name = platform::FromUtf8(target_.string());
    return host_.Rad()->Documents()->Open(name);
  }

  TempFolder folder_;
  std::filesystem::path target_ = folder_ / "out.sym";
  Host host_;
  std::vector<host::DrawingObjectPtr> primitives_;
};

TEST_F(Publication, ClosingWithSavingPublishesGeometryAndPropertiesInOneFile) {
  Stage();
  EXPECT_EQ(ReadBytes(target_), kOldBytes);
  auto document = OpenTarget();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(ReadBytes(target_), kOldBytes);
  document->Properties()->Set(u"SymbolKind", u"2");
  document->Close(host::kTrue);

  const dxf::Drawing written = dxf::ReadFile(target_.string());
  EXPECT_FALSE(written.entities.empty());
  EXPECT_EQ(written.customProperties,
            (std::vector<std::pair<std::string, std::string>>{{"SymbolKind", "2"}}));
  EXPECT_EQ(Names(folder_.Path()), (std::vector<std::string>{"drawing.dxf", "out.sym"}));
}

// Each way of not saving: the old bytes stay and nothing is left beside them.
TEST_F(Publication, NothingIsPublishedWithoutASave) {
  struct Case {
    const char* what;
    std::function<void(Publication&)> after;
  };
  const Case cases[] = {
      {"closed without saving",
       [](Publication& p) {
         auto document = p.OpenTarget();
         document->Properties()->Set(u"SymbolKind", u"2");
         document->Close(host::kFalse);
       }},
      {"never opened", [](Publication&) {}},
      {"staged again and the second closed without saving",
       [](Publication& p) {
         p.Stage();
         p.OpenTarget()->Close(host::kFalse);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Stage();
    c.after(*this);
    EXPECT_EQ(ReadBytes(target_), kOldBytes);
    EXPECT_EQ(Names(folder_.Path()), (std::vector<std::string>{"drawing.dxf", "out.sym"}));
  }
}

// What the program reads to say "wrote": the record completes only when the whole file
// reached the disk, never because an old file happens to stand at that path.
TEST_F(Publication, TheRecordSaysWhetherTheWholeFileWasPublished) {
  struct Case {
    const char* what;
    std::function<void(Publication&)> after;
    bool completed;
  };
  const Case cases[] = {
      {"closed with saving", [](Publication& p) { p.OpenTarget()->Close(host::kTrue); }, true},
      {"closed without saving", [](Publication& p) { p.OpenTarget()->Close(host::kFalse); }, false},
      {"never opened", [](Publication&) {}, false},
      {"saving failed",
       [](Publication& p) {
         auto document = p.OpenTarget();
         std::filesystem::permissions(p.target_, std::filesystem::perms::owner_read);
         EXPECT_THROW(document->Close(host::kTrue), host::HostError);
         document->Close(host::kFalse);
         std::filesystem::permissions(p.target_, std::filesystem::perms::owner_all);
       },
       false},
  };
  std::size_t asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Stage();
    c.after(*this);
    const auto& record = host_.Documents()->Publications();
    ASSERT_EQ(record.size(), ++asked);
    EXPECT_EQ(record.back().file, target_);
    EXPECT_EQ(record.back().completed, c.completed);
  }
}

// A write refused as it is asked: the record keeps the writer's line, which ends the
// error the host raised, so the program can tell that error from any other report.
TEST_F(Publication, TheRecordKeepsWhyTheWriteWasRefused) {
  target_ = folder_ / "missing" / "out.sym";
  try {
    Stage();
    ADD_FAILURE() << "staged a symbol in a missing folder";
  } catch (const host::HostError& error) {
    const auto& record = host_.Documents()->Publications();
    ASSERT_EQ(record.size(), 1u);
    EXPECT_FALSE(record.back().completed);
    const std::string refusal = platform::ToUtf8(record.back().refusal);
    EXPECT_EQ(refusal.rfind("cannot write " + target_.string() + ": ", 0), 0u) << refusal;
    EXPECT_TRUE(error.Description().ends_with(record.back().refusal));
  }
  target_ = folder_ / "out.sym";
  Stage();
  EXPECT_TRUE(host_.Documents()->Publications().back().refusal.empty());
}

TEST_F(Publication, OpeningGivesTheStagedDocumentWithoutReadingTheFile) {
  Stage();
  // What is on disk is no drawing at all: reading it would raise.
  auto document = OpenTarget();
  ASSERT_NE(document, nullptr);
  auto* staged = dynamic_cast<Document*>(document.get());
  ASSERT_NE(staged, nullptr);
  EXPECT_TRUE(staged->IsStaged());
  EXPECT_EQ(staged->SourceDrawing().entities.size(), primitives_.size());
  EXPECT_TRUE(host_.Documents()->StagedItems().empty());
  // Open again while it is open: the same document.
  EXPECT_EQ(OpenTarget(), document);
  document->Close(host::kFalse);
}

TEST_F(Publication, AStagedSymbolOfAMissingFileIsOpenedToo) {
  target_ = folder_ / "new.sym";
  Stage();
  EXPECT_FALSE(std::filesystem::exists(target_));
  auto document = OpenTarget();
  ASSERT_NE(document, nullptr);
  document->Close(host::kTrue);
  EXPECT_FALSE(dxf::ReadFile(target_.string()).entities.empty());
}

// A file made read-only after the write is not replaced by the save: the save raises,
// the document stays open, and closing it without saving leaves the old bytes.
TEST_F(Publication, ASaveThatFailsRaisesAndPublishesNothing) {
  Stage();
  auto document = OpenTarget();
  std::filesystem::permissions(target_, std::filesystem::perms::owner_read);
  try {
    document->Close(host::kTrue);
    ADD_FAILURE() << "saved over a read-only file";
  } catch (const host::HostError& error) {
    EXPECT_EQ(error.Number(), kErrPathFileAccess);
    EXPECT_NE(platform::ToUtf8(error.Description()).find("read-only"), std::string::npos);
  }
  document->Close(host::kFalse);
  EXPECT_EQ(ReadBytes(target_), kOldBytes);
  EXPECT_EQ(Names(folder_.Path()), (std::vector<std::string>{"drawing.dxf", "out.sym"}));
}

TEST_F(Publication, TheUsersForceReplacesAReadOnlyFileAndKeepsItsMode) {
  std::filesystem::permissions(
      target_, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  host_.Documents()->SetReplaceReadOnly(true);
  Stage();
  OpenTarget()->Close(host::kTrue);
  EXPECT_FALSE(dxf::ReadFile(target_.string()).entities.empty());
  struct stat info {};
  ASSERT_EQ(stat(target_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0440u);
}

}  // namespace
}  // namespace engine
