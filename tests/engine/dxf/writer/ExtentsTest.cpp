// $EXTMIN/$EXTMAX decide what a reader shows first ("zoom extents"). For curves and
// lines ours must be the box ezdxf measures; where we estimate (texts) or bound by a
// hull (splines, rotated blocks), ours must still hold all that ezdxf finds.

#include <gtest/gtest.h>

#include <functional>

#include "engine/dxf/DxfWriter.h"
#include "support/WriterTestSupport.h"

namespace test_support {
namespace {

using nlohmann::json;

struct ExtentsCase {
  const char* name;
  std::function<std::vector<dxf::Entity>()> make;
  bool exact;
};
void PrintTo(const ExtentsCase& c, std::ostream* out) { *out << c.name; }

dxf::Entity Mirrored(dxf::Entity e) {
  e.common.extrusion = {0, 0, -1};
  return e;
}

const ExtentsCase kCases[] = {
    {"ArcAcrossTheZeroAngle",
     [] {
       return std::vector{MakeEntity(dxf::Arc{{1, 2, 0}, 3, 300, 60})};
     },
     true},
    {"ArcOverThreeQuadrants",
     [] {
       return std::vector{MakeEntity(dxf::Arc{{0, 0, 0}, 2, 45, 315})};
     },
     true},
    {"MirroredArc",
     [] {
       return std::vector{Mirrored(MakeEntity(dxf::Arc{{5, 0, 0}, 1, 0, 90}))};
     },
     true},
    {"RotatedEllipseArc",
     [] {
       return std::vector{MakeEntity(dxf::Ellipse{{0, 0, 0}, {3, 2, 0}, 0.3, 1, 4})};
     },
     true},
    {"BulgedPolyline",
     [] {
       dxf::Polyline p;
       p.vertices = {{0, 0, 1}, {4, 0, -0.4}, {4, 4}};
       p.closed = true;
       return std::vector{MakeEntity(p)};
     },
     true},
    {"LinesAndCircle",
     [] {
       return std::vector{MakeEntity(dxf::Line{{-2, 7, 0}, {3, -1, 0}}),
                          MakeEntity(dxf::Circle{{10, 10, 0}, 2})};
     },
     true},
    {"Spline",
     [] {
       dxf::Spline s;
       s.degree = 3;
       s.controlPoints = {{0, 0, 0}, {1, 5, 0}, {4, -3, 0}, {6, 1, 0}};
       s.knots = {0, 0, 0, 0, 1, 1, 1, 1};
       return std::vector{MakeEntity(s)};
     },
     false},
    {"Text",
     [] {
       return std::vector{MakeEntity(MakeText("Rg 10k", {2, 3, 0}))};
     },
     false},
    {"RotatedInsert",
     [] {
       dxf::Insert insert;
       insert.block = "SHAPE";
       insert.insert = {10, 0, 0};
       insert.rotation = 30;
       insert.scale = {2, 1, 1};
       return std::vector{MakeEntity(insert)};
     },
     false},
};

class ExtentsTest : public testing::TestWithParam<ExtentsCase> {};

TEST_P(ExtentsTest, HeaderHoldsWhatEzdxfMeasures) {
  dxf::Drawing drawing;
  dxf::Block shape;
  shape.name = "SHAPE";
  shape.entities = {MakeEntity(dxf::Arc{{0, 0, 0}, 1, 0, 180}),
                    MakeEntity(dxf::Line{{-1, 0, 0}, {1, -2, 0}})};
  drawing.blocks = {shape};
  drawing.entities = GetParam().make();
  TempFolder folder;
  EzdxfDump dump = WriteAndDump(drawing, folder);
  ASSERT_EZDXF_ACCEPTS(dump);
  const json& box = dump.json["box"];
  ASSERT_TRUE(box.is_object() && !box.contains("error")) << box;
  for (int k = 0; k < 2; ++k) {
    double ourMin = dump.json["extmin"][k], ourMax = dump.json["extmax"][k];
    double theirMin = box["min"][k], theirMax = box["max"][k];
    if (GetParam().exact) {
      // ezdxf measures curves on their flattened points, a little inside the curve.
      EXPECT_NEAR(ourMin, theirMin, 1e-3) << "axis " << k;
      EXPECT_NEAR(ourMax, theirMax, 1e-3) << "axis " << k;
    } else {
      EXPECT_LE(ourMin, theirMin + 1e-6) << "axis " << k;
      EXPECT_GE(ourMax, theirMax - 1e-6) << "axis " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtentsTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ExtentsCase>& info) {
                           return info.param.name;
                         });

// ezdxf's measure of MTEXT depends on its fonts; the box must at least span the
// reference width around the attachment point and every line.
TEST(Extents, MTextSpansItsWidthAndLines) {
  dxf::MText m;
  m.insert = {0, 10, 0};
  m.height = 2;
  m.referenceWidth = 30;
  m.attachment = 5;  // middle centre
  m.rawText = "one\\Ptwo\\Pthree";
  dxf::Drawing drawing;
  drawing.entities = {MakeEntity(m)};
  TempFolder folder;
  EzdxfDump dump = WriteAndDump(drawing, folder);
  ASSERT_EZDXF_ACCEPTS(dump);
  EXPECT_LE(dump.json["extmin"][0].get<double>(), -15);
  EXPECT_GE(dump.json["extmax"][0].get<double>(), 15);
  EXPECT_LE(dump.json["extmin"][1].get<double>(), 10 - 3);  // three lines of two
  EXPECT_GE(dump.json["extmax"][1].get<double>(), 10 + 3);
}

TEST(Extents, EmptyDrawingHasTheExtentsAutoCADWritesForNone) {
  std::string text = dxf::WriteString(dxf::Drawing{});
  EXPECT_NE(text.find("$EXTMIN\n 10\n1e+20\n"), std::string::npos);
  EXPECT_NE(text.find("$EXTMAX\n 10\n-1e+20\n"), std::string::npos);
}

}  // namespace
}  // namespace test_support
