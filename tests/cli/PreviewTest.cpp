// limner extract --preview: a picture beside every symbol file written, one drawing
// or many.
#include <gtest/gtest.h>

#include <fstream>

#include "cli/SymbolPicture.h"
#include "engine/dxf/DxfReader.h"
#include "engine/dxf/DxfWriter.h"
#include "support/LimnerRun.h"
#include "support/Pictures.h"

namespace {

namespace fs = std::filesystem;

// The preview shows the symbol file it stands beside: its datum where that file puts it.
void ExpectPreviewOf(const fs::path& symbolFile) {
  SCOPED_TRACE(symbolFile.string());
  const fs::path png = fs::path(symbolFile).replace_extension(".png");
  ASSERT_TRUE(fs::exists(png));
  const Raster picture = DecodePng(ReadFileBytes(png));
  ASSERT_EQ(picture.width, cli::kDefaultPictureSize);
  const auto drawing = dxf::ReadFile(symbolFile.string());
  const auto at =
      cli::PictureOf(cli::Summarize(symbolFile.string(), drawing), drawing, picture.width)->Where();
  EXPECT_EQ(picture.At(int(at.originX), int(at.originY)), render::kDatumColour);
}

TEST(Preview, OneDrawingGetsItsPictureBesideItsSymbolFile) {
  LimnerSandbox box;
  dxf::WriteFile(ValveDrawing(), (box.Folder() / "valve.dxf").string());
  const auto run = box.Run({"extract", "valve.dxf", "--batch", "--choose", "symbol", "-o",
                            "out/valve.sym", "--preview"});
  // The folder must exist first; then it works.
  EXPECT_NE(run.exitCode, 0);
  fs::create_directory(box.Folder() / "out");
  const auto again = box.Run({"extract", "valve.dxf", "--batch", "--choose", "symbol", "-o",
                              "out/valve.sym", "--preview"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.err.find("valve.png"), std::string::npos) << again.err;
  ExpectPreviewOf(box.Folder() / "out" / "valve.sym");
}

TEST(Preview, EveryDrawingOfAFolderGetsItsPictureAndOnlyWrittenOnesDo) {
  LimnerSandbox box;
  fs::create_directories(box.Folder() / "in" / "sub");
  fs::create_directory(box.Folder() / "out");
  dxf::WriteFile(ValveDrawing(), (box.Folder() / "in" / "valve.dxf").string());
  dxf::WriteFile(PlainDrawing("Lamp", 10), (box.Folder() / "in" / "sub" / "lamp.dxf").string());
  // Not a drawing: no symbol, so no picture.
  std::ofstream(box.Folder() / "in" / "broken.dxf") << "0\nSECTION\n2\nNOPE\n";
  // Registered first, so that the drawings converted side by side find it there.
  ASSERT_EQ(box.Run({"register"}).exitCode, 0);
  const auto run = box.Run(
      {"extract", "in", "--choose", "symbol", "--out-dir", "out", "--preview", "--jobs", "2"});
  EXPECT_NE(run.exitCode, 0);  // the broken one
  ExpectPreviewOf(box.Folder() / "out" / "valve.sym");
  ExpectPreviewOf(box.Folder() / "out" / "sub" / "lamp.sym");
  EXPECT_FALSE(fs::exists(box.Folder() / "out" / "broken.png"));
}

TEST(Preview, WithoutTheFlagNoPictureIsWritten) {
  LimnerSandbox box;
  dxf::WriteFile(ValveDrawing(), (box.Folder() / "valve.dxf").string());
  const auto run =
      box.Run({"extract", "valve.dxf", "--batch", "--choose", "symbol", "-o", "v.sym"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(fs::exists(box.Folder() / "v.png"));
}

}  // namespace
