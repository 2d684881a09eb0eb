// The writer against this system's own reader: what the reader makes of a written file
// is the drawing that was written, so writing it again gives the same file.

#include <gtest/gtest.h>

#include "engine/dxf/DxfReader.h"
#include "engine/dxf/DxfWriter.h"
#include "support/WriterTestSupport.h"

namespace test_support {
namespace {

dxf::Drawing RichDrawing() {
  dxf::Drawing d;
  d.insUnits = 4;
  d.customProperties = {{"SymbolKind", "2"}, {"ClassName", "RESISTOR"}, {"Empty", ""}};
  dxf::Layer outline;
  outline.name = "OUTLINE";
  outline.color = 1;
  d.layers = {outline};

  dxf::Block pin;
  pin.name = "PIN";
  pin.base = {1, 0, 0};
  pin.entities.push_back(MakeEntity(dxf::Line{{0, 0, 0}, {2, 0, 0}}));
  dxf::Text definition = MakeText("?", {0, 1, 0});
  definition.tag = "NO";
  definition.isAttributeDefinition = true;
  pin.entities.push_back(MakeEntity(definition));
  d.blocks = {pin};

  dxf::Entity line = MakeEntity(dxf::Line{{0, 0, 0}, {10, 0, 0}}, "OUTLINE");
  line.common.color = 3;
  line.common.xdata = {
      {"_ConnectPoint",
       {{1000, std::string("AngleCount")},
        {1071, std::int64_t{4}},
        {1000, std::string("A2")},
        {1040, 1.570796326794895},
        {1000, std::string("Tooltip")},
        {1000, std::string("IN 1")}}},
      {"KTAnnotationItem", {{1000, std::string("MarkUp")}, {1070, std::int64_t{0}}}}};
  dxf::Text text = MakeText("R1 %%d 50%% \\U+0041 µ", {0, -3, 0}, 2);
  text.rotation = 15;
  dxf::MText mtext;
  mtext.insert = {12, 12, 0};
  mtext.rawText = "line one\\Pline two";
  dxf::Polyline polyline;
  polyline.vertices = {{0, 10, 0.5}, {10, 10, 0, 0.1, 0.2}, {10, 15}};
  polyline.closed = true;
  dxf::Spline spline;
  spline.degree = 2;
  spline.controlPoints = {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}};
  spline.knots = {0, 0, 0, 1, 1, 1};
  dxf::Hatch hatch;
  dxf::HatchPath square;
  square.polyline = {{12, 0}, {16, 0}, {16, 4}, {12, 4}};
  hatch.paths = {square};
  dxf::Entity mirrored = MakeEntity(dxf::Circle{{-30, 5, 0}, 2}, "MIRROR");
  mirrored.common.extrusion = {0, 0, -1};
  dxf::Insert insert;
  insert.block = "PIN";
  insert.insert = {-5, 5, 0};
  insert.rotation = 45;
  dxf::Text attribute = MakeText("7", {-5, 6, 0});
  attribute.tag = "NO";
  attribute.isAttribute = true;
  insert.attributes = {attribute};

  d.entities = {line,
                MakeEntity(dxf::Point{{1, 1, 0}}, "POINTS"),
                MakeEntity(text, "CLASS"),
                MakeEntity(mtext, "NOTES"),
                MakeEntity(dxf::Arc{{5, 5, 0}, 4, 0, 180}),
                MakeEntity(dxf::Ellipse{{20, 5, 0}, {4, 1, 0}, 0.4, 0, 6.283185307179586}),
                MakeEntity(polyline, "OUTLINE"),
                MakeEntity(spline),
                MakeEntity(dxf::Solid{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}}),
                MakeEntity(hatch, "FILL"),
                mirrored,
                MakeEntity(insert, "PINS")};
  dxf::Group group;
  group.name = "PART";
  group.members = {0, 1};
  d.groups = {group};
  return d;
}

TEST(RoundTrip, OwnReaderGetsBackWhatWasWritten) {
  const dxf::Drawing drawing = RichDrawing();
  const std::string written = dxf::WriteString(drawing);
  const dxf::Drawing read = dxf::ReadBuffer(written, "written.dxf");

  ASSERT_EQ(read.entities.size(), drawing.entities.size());
  EXPECT_TRUE(read.leftOut.empty());
  for (std::size_t i = 0; i < drawing.entities.size(); ++i) {
    EXPECT_EQ(read.entities[i].data.index(), drawing.entities[i].data.index()) << i;
    EXPECT_EQ(read.entities[i].common.layer, drawing.entities[i].common.layer) << i;
    EXPECT_EQ(read.entities[i].common.xdata, drawing.entities[i].common.xdata) << i;
  }
  EXPECT_EQ(dxf::Get<dxf::Text>(read.entities[2].data).text, "R1 %%d 50%% \\U+0041 µ")
      << "codes that readers resolve must be escaped on writing";
  EXPECT_EQ(read.customProperties, drawing.customProperties);
  EXPECT_EQ(read.insUnits, 4);
  ASSERT_EQ(read.groups.size(), 1u);
  EXPECT_EQ(read.groups[0].members, drawing.groups[0].members);

  // Whatever else the reader keeps, it keeps what the writer needs to write the same
  // file again.
  EXPECT_EQ(dxf::WriteString(read), written);
}

}  // namespace
}  // namespace test_support
