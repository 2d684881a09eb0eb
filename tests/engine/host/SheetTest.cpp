/*
 * Checks the sheet's WriteSymbolFile: which primitives it takes, where it puts their origin, and
 * which arguments it refuses. The fixture loads a sample drawing and keeps its sheet, a text and a
 * group for the tests to pass in. Write turns a raised HostError into a number, so good and bad
 * calls are checked the same way. A successful write is only staged, and the file appears once its
 * document is opened and closed with saving.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/dxf/DxfReader.h"
#include "engine/dxf/DxfWriter.h"
#include "engine/host/Host.h"
#include "engine/host/HostErrors.h"
#include "engine/host/Sheet.h"
#include "engine/model/Model.h"
#include "engine/model/TypeCodes.h"
#include "platform/Strings.h"
#include "support/HostTestFiles.h"

namespace engine {
namespace {

using test_support::ReadBytes;
using test_support::TempFolder;

class SheetTest : public ::testing::Test {
 protected:
  SheetTest() {
    host_.Reporter().Output(nullptr);
    const auto file = folder_ / "drawing.dxf";
    dxf::WriteFile(test_support::SampleSymbolDrawing(), file.string());
    sheet_ = host_.LoadDrawing(file)->ActiveSheet();
    // Objects are picked by type, not position. If a type occurred more than once the last would
    // be kept, and if it were absent the pointer would stay null.
    for (const auto& object : host_.ActiveModel()->Objects()) {
      if (object->Type() == host::TextBoxType) text_ = object;
      if (object->Type() == host::GroupType) group_ = object;
    }
  }

  // Writes and tells the number of the error raised, 0 for none.
  std::int32_t Write(std::int32_t count, std::vector<host::DrawingObjectPtr> primitives, double x,
                     double y, const std::filesystem::path& file) {
    host::String name = platform::FromUtf8(file.string());
    try {
      sheet_->WriteSymbolFile(count, primitives, x, y, name);
    } catch (const host::HostError& error) {
      return error.Number();
    }
    return 0;
  }

  TempFolder folder_;
  Host host_;
  // The sheet and the objects are declared after host_, so these pointers are released before the
  // host is destroyed.
  host::SheetPtr sheet_;
  host::DrawingObjectPtr text_;
  host::DrawingObjectPtr group_;
};

TEST_F(SheetTest, WritesTheFirstCountPrimitivesWithTheDatumAsOrigin) {
  const auto file = folder_ / "out.sym";
  // Count is 1 although two primitives are passed, so the group must not reach the file.
  ASSERT_EQ(Write(1, {text_, group_}, 10, 10, file), 0);
  // Staged: the file is published when its document is closed with saving.
  host::String staged = platform::FromUtf8(file.string());
  // Without this open and close, the read below would find no file.
  host_.Rad()->Documents()->Open(staged)->Close(host::kTrue);

  const dxf::Drawing symbol = dxf::ReadFile(file.string());
  ASSERT_EQ(symbol.entities.size(), 1u);
  const auto* text = dxf::GetIf<dxf::Text>(&symbol.entities[0].data);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "P1");
  // The position is expected relative to the datum 10, 10, which becomes the symbol's origin.
  EXPECT_EQ(text->insert, (dxf::Vec3{2, 10, 0}));

  // The file is a document the host opens right afterwards.
  host::String name = platform::FromUtf8(file.string());
  auto document = host_.Rad()->Documents()->Open(name);
  ASSERT_NE(document, nullptr);
  document->Close(host::kFalse);
}

TEST_F(SheetTest, RefusedArgumentsLeaveAnExistingFileAsItWas) {
  const auto file = folder_ / "old.sym";
  test_support::WriteBytes(file, "the old symbol\n");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::int32_t count;
    std::vector<host::DrawingObjectPtr> primitives;
    double x, y;
    std::filesystem::path file;
    std::int32_t number;
  };
  // A count the array cannot satisfy, 3 with two primitives, has its own error, while zero and
  // negative counts are invalid arguments. The null primitive is within its count of 2, so it is
  // reached and refused. Path problems give a file access error, but an empty name is an invalid
  // argument.
  const Case cases[] = {
      {"count 0", 0, {text_}, 0, 0, file, platform::kErrInvalidArgument},
      {"negative count", -1, {text_}, 0, 0, file, platform::kErrInvalidArgument},
      {"no primitives", 0, {}, 0, 0, file, platform::kErrInvalidArgument},
      {"count beyond the array", 3, {text_, group_}, 0, 0, file, platform::kErrSubscriptOutOfRange},
      {"missing primitive", 2, {text_, nullptr}, 0, 0, file, platform::kErrInvalidArgument},
      {"datum not a number", 1, {text_}, nan, 0, file, platform::kErrInvalidArgument},
      {"datum infinite", 1, {text_}, 0, inf, file, platform::kErrInvalidArgument},
      {"no file name", 1, {text_}, 0, 0, "", platform::kErrInvalidArgument},
      {"folder that does not exist",
       1,
       {text_},
       0,
       0,
       folder_ / "none" / "x.sym",
       kErrPathFileAccess},
      {"a folder as the file", 1, {text_}, 0, 0, folder_.Path(), kErrPathFileAccess},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Write(c.count, c.primitives, c.x, c.y, c.file), c.number);
    // Checked after each case, including those aimed at other paths, so a refused call that
    // touched the old file is tied to its row by the trace.
    EXPECT_EQ(ReadBytes(file), "the old symbol\n");
  }
}

TEST_F(SheetTest, UnwritableFolderRaisesAndLeavesTheExistingFile) {
  const auto folder = folder_ / "locked";
  std::filesystem::create_directory(folder);
  const auto file = folder / "old.sym";
  test_support::WriteBytes(file, "the old symbol\n");
  test_support::MakeReadOnlyFolder(folder);

  // Write's error number comes back as the child's result. Nothing is opened or closed here, so
  // the refusal has to come from the write call itself, not from a later save.
  const int number = RunInChild([&] { return Write(1, {text_}, 0, 0, file); });
  EXPECT_EQ(number, kErrPathFileAccess);
  EXPECT_EQ(ReadBytes(file), "the old symbol\n");
  // The one entry is old.sym: the refused write may not leave a working file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace engine
