// LibreCAD (through its own DXF library, not ezdxf) must open a written symbol file and
// draw it: the PDF of a symbol must hold more than the PDF of an empty drawing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/dxf/DxfWriter.h"
#include "support/WriterTestSupport.h"

namespace test_support {
namespace {

namespace fs = std::filesystem;

// The size of the PDF that LibreCAD makes of the drawing; 0 when it made none.
std::uintmax_t RenderedSize(const dxf::Drawing& drawing, const TempFolder& folder,
                            const std::string& stem) {
  // LibreCAD opens only names that end in .dxf.
  const fs::path file = folder.Path() / (stem + ".dxf");
  dxf::WriteFile(drawing, file.string());
  const fs::path out = folder.Path() / (stem + "-pdf");
  std::string command = "QT_QPA_PLATFORM=offscreen timeout 60 /usr/bin/librecad dxf2pdf -a -t '" +
                        out.string() + "' '" + file.string() + "' >/dev/null 2>&1";
  std::system(command.c_str());
  const fs::path pdf = out / (stem + ".pdf");
  std::error_code error;
  return fs::exists(pdf, error) ? fs::file_size(pdf, error) : 0;
}

dxf::Drawing Symbol() {
  dxf::Drawing d;
  d.insUnits = 4;
  d.customProperties = {{"ClassName", "RESISTOR"}};
  dxf::Block pin;
  pin.name = "PIN";
  pin.entities = {MakeEntity(dxf::Line{{0, 0, 0}, {5, 0, 0}}),
                  MakeEntity(dxf::Circle{{5, 0, 0}, 1})};
  d.blocks = {pin};
  dxf::Polyline body;
  body.vertices = {{-10, -4, 0}, {10, -4, 0.4}, {10, 4}, {-10, 4}};
  body.closed = true;
  dxf::Entity outline = MakeEntity(body, "OUTLINE");
  outline.common.xdata = {
      {"KTConnFeatureDef", {{1000, std::string("Name")}, {1000, std::string(400, 'N')}}}};
  dxf::Insert left;
  left.block = "PIN";
  left.insert = {-10, 0, 0};
  left.rotation = 180;
  // The same pin mirrored about the y axis (the object x axis turned round), as
  // AutoCAD's MIRROR leaves it: it stands at x = 10 and points right.
  dxf::Entity right = MakeEntity(left, "PINS");
  right.common.extrusion = {0, 0, -1};
  dxf::MText label;
  label.insert = {0, 8, 0};
  label.height = 2.5;
  label.attachment = 8;
  label.rawText = "R1\\P10 kΩ";
  dxf::Hatch fill;
  dxf::HatchPath square;
  square.polyline = {{-3, -2}, {3, -2}, {3, 2}, {-3, 2}};
  fill.paths = {square};
  d.entities = {outline, MakeEntity(left, "PINS"), right, MakeEntity(label, "CLASS"),
                MakeEntity(fill, "FILL")};
  return d;
}

TEST(LibreCad, DrawsAWrittenSymbol) {
  if (access("/usr/bin/librecad", X_OK) != 0) GTEST_SKIP() << "needs LibreCAD";
  TempFolder folder;
  std::uintmax_t empty = RenderedSize(dxf::Drawing{}, folder, "empty");
  std::uintmax_t symbol = RenderedSize(Symbol(), folder, "symbol");
  ASSERT_GT(symbol, 0u) << "LibreCAD made no PDF of the symbol";
  EXPECT_GT(symbol, empty + 500) << "the symbol's PDF is hardly bigger than an empty page";
}

}  // namespace
}  // namespace test_support
