/*
 * Checks the collection of open documents: opening symbol files, finding one that is already open,
 * and closing with or without saving. The tests write files into a temporary folder, open them
 * through the host, and then compare the collection's count, the document's properties and the
 * file on disk. A missing file gives a null document, while one that is there but cannot be read
 * raises a host error. Cases about file permissions run in a child, which hands its outcome back
 * as a number.
 */
#include <gtest/gtest.h>

#include "engine/dxf/DxfReader.h"
#include "engine/dxf/DxfWriter.h"
#include "engine/host/Document.h"
#include "engine/host/DocumentCollection.h"
#include "engine/host/Host.h"
#include "engine/host/HostErrors.h"
#include "platform/Strings.h"
#include "support/HostTestFiles.h"

namespace engine {
namespace {

using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

class DocumentsTest : public ::testing::Test {
 protected:
  DocumentsTest() { host_.Reporter().Output(nullptr); }

  std::filesystem::path WriteSymbol(const std::filesystem::path& file) {
    dxf::WriteFile(test_support::SampleSymbolDrawing(), file.string());
    return file;
  }

  host::DocumentPtr Open(const std::filesystem::path& file) {
    host::String name = platform::FromUtf8(file.string());
    return documents_->Open(name);
  }

  TempFolder folder_;
  Host host_;
  // Built from host_, so it has to be declared after it. Members go in reverse order, so the host
  // is gone before the folder its files came from.
  host::DocumentsPtr documents_ = host_.Rad()->Documents();
};

TEST_F(DocumentsTest, MissingFileGivesNoDocument) {
  // A missing file, a missing folder above it and an empty path all count as no file: null comes
  // back, with no error.
  const std::filesystem::path missing[] = {folder_ / "missing.sym", folder_ / "no" / "such.sym",
                                           ""};
  for (const auto& file : missing) {
    EXPECT_EQ(Open(file), nullptr) << file;
  }
  EXPECT_EQ(documents_->Count(), 0);
}

TEST_F(DocumentsTest, WhatCannotBeReadRaisesWithTheReason) {
  WriteBytes(folder_ / "text.sym", "this is not a drawing\n");
  // Ends after group code 8 with no value following, in the middle of an entity.
  WriteBytes(folder_ / "cut.sym", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n");
  WriteBytes(folder_ / "empty.sym", "");
  struct Case {
    std::filesystem::path file;
    std::int32_t number;
  };
  const Case cases[] = {
      {folder_ / "text.sym", kErrInvalidFileFormat},
      {folder_ / "cut.sym", kErrInvalidFileFormat},
      {folder_ / "empty.sym", kErrInvalidFileFormat},
      {folder_.Path(), kErrPathFileAccess},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    try {
      Open(c.file);
      // Reached when Open did not raise; the failure is recorded and the loop goes on to the other
      // cases.
      ADD_FAILURE() << "no error";
    } catch (const host::HostError& error) {
      EXPECT_EQ(error.Number(), c.number);
      // The reason names the file, so a report tells the user which one.
      EXPECT_NE(platform::ToUtf8(error.Description()).find(c.file.filename().string()),
                std::string::npos)
          << platform::ToUtf8(error.Description());
    }
  }
  EXPECT_EQ(documents_->Count(), 0);
}

TEST_F(DocumentsTest, FileTheUserMayNotReadRaisesAnAccessError) {
  const auto file = WriteSymbol(folder_ / "private.sym");
  // Only the owner may still read the file, so the expected error depends on the child not running
  // as that owner.
  std::filesystem::permissions(
      file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const int number = RunInChild([&] {
    try {
      Open(file);
    } catch (const host::HostError& error) {
      return static_cast<int>(error.Number());
    }
    return 0;
  });
  EXPECT_EQ(number, kErrPathFileAccess);
}

TEST_F(DocumentsTest, OpeningLeavesTheActiveDocumentAndFindsAnOpenOne) {
  auto drawing = host_.LoadDrawing(WriteSymbol(folder_ / "drawing.dxf"));
  const auto file = WriteSymbol(folder_ / "symbol.sym");
  auto opened = Open(file);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(host_.Rad()->ActiveDocument(), drawing);
  // The path has an extra "." in it, so it differs as text; the same document must come back, not
  // a second one, and the count stays at 2 with the drawing.
  EXPECT_EQ(Open(folder_.Path() / "." / "symbol.sym"), opened);
  EXPECT_EQ(documents_->Count(), 2);
  EXPECT_NE(opened->ActiveSheet(), nullptr);
}

TEST_F(DocumentsTest, CloseWithoutSavingLeavesTheFileAsItWas) {
  const auto file = WriteSymbol(folder_ / "symbol.sym");
  const std::string before = ReadBytes(file);
  auto document = Open(file);
  ASSERT_NE(document, nullptr);
  document->Properties()->Set(u"SymbolKind", u"5");
  document->Close(host::kFalse);

  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_EQ(documents_->Count(), 0);
  // Opened again, it holds what the file holds, not the discarded change.
  auto again = Open(file);
  ASSERT_NE(again, nullptr);
  // document is still held, so its address cannot be reused and the two pointers differ only if a
  // new document was made.
  EXPECT_NE(again, document);
  EXPECT_EQ(again->Properties()->Get(u"SymbolKind"), host::String(u"2"));
}

TEST_F(DocumentsTest, AClosedDocumentKeptUntilTheEndIsNoLongerOpen) {
  const auto file = WriteSymbol(folder_ / "symbol.sym");
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    host_.Documents()->SetKeepClosed(keep);
    // Watches without owning: once the block below drops its pointer, the document lives on only
    // if the host has kept it.
    std::weak_ptr<host::IDocument> closed;
    {
      auto document = Open(file);
      ASSERT_NE(document, nullptr);
      closed = document;
      document->Properties()->Set(u"SymbolKind", u"5");
      document->Close(host::kFalse);
    }
    EXPECT_EQ(closed.expired(), !keep);
    EXPECT_EQ(documents_->Count(), 0);
    // Kept or not, it is closed: opening the file reads it anew.
    auto again = Open(file);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, closed.lock());
    EXPECT_EQ(again->Properties()->Get(u"SymbolKind"), host::String(u"2"));
    // The next round must start with no open document, or its Open would find this one.
    again->Close(host::kFalse);
  }
}

TEST_F(DocumentsTest, CloseWithSavingStoresThePropertiesAndKeepsTheRest) {
  const auto file = WriteSymbol(folder_ / "symbol.sym");
  const dxf::Drawing before = dxf::ReadFile(file.string());
  auto document = Open(file);
  ASSERT_NE(document, nullptr);
  auto properties = document->Properties();
  properties->Set(u"SymbolKind", u"5");
  properties->Set(u"LabelText", u"Pump \u00E9");
  properties->Remove(u"Author");
  document->Close(host::kTrue);
  EXPECT_EQ(documents_->Count(), 0);

  const dxf::Drawing after = dxf::ReadFile(file.string());
  const std::vector<std::pair<std::string, std::string>> expected{{"SymbolKind", "5"},
                                                                  {"LabelText", "Pump \xC3\xA9"}};
  // The whole list is compared, so it also shows that Author is gone and that nothing else was
  // added.
  EXPECT_EQ(after.customProperties, expected);
  ASSERT_EQ(after.entities.size(), before.entities.size());
  for (std::size_t i = 0; i < after.entities.size(); ++i) {
    EXPECT_EQ(after.entities[i].common.layer, before.entities[i].common.layer);
    EXPECT_EQ(after.entities[i].common.xdata, before.entities[i].common.xdata);
    // Compares the kind of each entity, not its geometry.
    EXPECT_EQ(after.entities[i].data.index(), before.entities[i].data.index());
  }
  ASSERT_EQ(after.blocks.size(), before.blocks.size());
  EXPECT_EQ(after.blocks[0].name, "PIN");
  EXPECT_EQ(after.blocks[0].entities.size(), 1u);
  std::vector<std::string> layers;
  for (const auto& layer : after.layers) layers.push_back(layer.name);
  EXPECT_NE(std::find(layers.begin(), layers.end(), "UNUSED"), layers.end());
  ASSERT_EQ(after.groups.size(), 1u);
  EXPECT_EQ(after.groups[0].members, before.groups[0].members);
  EXPECT_EQ(after.insUnits, before.insUnits);
}

TEST_F(DocumentsTest, ClosingTheActiveDocumentLeavesNoneAndAClosedOneRefuses) {
  auto document = host_.LoadDrawing(WriteSymbol(folder_ / "drawing.dxf"));
  document->Close(host::kFalse);
  EXPECT_EQ(host_.Rad()->ActiveDocument(), nullptr);
  // Closing twice is an error as well, not a silent no-op.
  for (const auto& call : std::vector<std::function<void()>>{[&] { document->Close(host::kFalse); },
                                                             [&] { document->Properties(); },
                                                             [&] { document->ActiveSheet(); }}) {
    EXPECT_THROW(call(), host::HostError);
  }
}

TEST_F(DocumentsTest, FailedSaveRaisesAndLeavesTheFileByteForByte) {
  const auto folder = folder_ / "locked";
  std::filesystem::create_directory(folder);
  const auto file = WriteSymbol(folder / "symbol.sym");
  const std::string before = ReadBytes(file);
  // Comes after the file is written and read, since the folder is to take no new files from here
  // on.
  test_support::MakeReadOnlyFolder(folder);

  // Each failing step returns its own number, so outcome tells which one it was; 0 means all of
  // them held.
  const int outcome = RunInChild([&] {
    auto document = Open(file);
    if (!document) return 1;
    // A copy, not a reference, so the comparison after the failed save is with what was read and
    // not with the drawing itself.
    const auto read = dynamic_cast<Document&>(*document).SourceDrawing().customProperties;
    document->Properties()->Set(u"SymbolKind", u"5");
    try {
      document->Close(host::kTrue);
      return 2;
    } catch (const host::HostError& error) {
      if (error.Number() != kErrPathFileAccess) return 3;
    }
    // Still open with its change, so it can be closed without saving after all.
    if (documents_->Count() != 1 || document->Properties()->Get(u"SymbolKind") != u"5") return 4;
    // The drawing it keeps was saved in place: its properties are back as they were read.
    if (dynamic_cast<Document&>(*document).SourceDrawing().customProperties != read) return 6;
    document->Close(host::kFalse);
    return documents_->Count() == 0 ? 0 : 5;
  });
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(ReadBytes(file), before);
  // One entry in the folder: the failed save must not leave a half-written or temporary file
  // beside the symbol.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace engine
