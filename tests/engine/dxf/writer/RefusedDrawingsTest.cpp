// Drawings that cannot be written faithfully are refused with a message that names the
// culprit, and nothing is written for them.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/dxf/DxfWriter.h"
#include "support/WriterTestSupport.h"

namespace test_support {
namespace {

dxf::Drawing Base() {
  dxf::Drawing d;
  dxf::Block block;
  block.name = "B";
  block.entities.push_back(MakeEntity(dxf::Line{{0, 0, 0}, {1, 0, 0}}));
  d.blocks = {block};
  d.entities.push_back(MakeEntity(dxf::Line{{0, 0, 0}, {1, 1, 0}}));
  return d;
}

dxf::Entity& First(dxf::Drawing& d) { return d.entities[0]; }

dxf::Insert InsertOf(const std::string& block) {
  dxf::Insert insert;
  insert.block = block;
  return insert;
}

struct RefusedCase {
  const char* name;
  std::function<void(dxf::Drawing&)> spoil;
  const char* message;  // what the error must say
};
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

const double kNaN = std::numeric_limits<double>::quiet_NaN();

const RefusedCase kRefused[] = {
    {"LayerNameWithSlash", [](dxf::Drawing& d) { First(d).common.layer = "A/B"; },
     "entity 1 (LINE): layer name \"A/B\" holds '/'"},
    {"EmptyLayerName", [](dxf::Drawing& d) { First(d).common.layer = ""; },
     "entity 1 (LINE): layer name is empty"},
    {"LayerNameWithLineBreak", [](dxf::Drawing& d) { First(d).common.layer = "A\nB"; },
     "layer name \"A\\x0AB\" holds a control character"},
    {"LayerNameNotUtf8", [](dxf::Drawing& d) { First(d).common.layer = "A\xC3"; },
     "is not valid UTF-8"},
    {"LinetypeNameWithStar", [](dxf::Drawing& d) { First(d).common.linetype = "DASH*"; },
     "linetype name"},
    {"UndefinedBlock",
     [](dxf::Drawing& d) { d.entities.push_back(MakeEntity(InsertOf("MISSING"))); },
     "entity 2 (INSERT): block \"MISSING\" is not defined"},
    {"BlockDefinedTwice",
     [](dxf::Drawing& d) {
       d.blocks.push_back(d.blocks[0]);
       d.blocks[1].name = "b";
     },
     "block name \"b\" is defined twice"},
    {"BlockNamedLikeALayout", [](dxf::Drawing& d) { d.blocks[0].name = "*MODEL_SPACE"; },
     "reserved for a layout"},
    {"BlockInsertingItself",
     [](dxf::Drawing& d) {
       dxf::Block c;
       c.name = "C";
       c.entities.push_back(MakeEntity(InsertOf("B")));
       d.blocks.push_back(c);
       d.blocks[0].entities.push_back(MakeEntity(InsertOf("C")));
     },
     "holds itself through its INSERTs"},
    {"NaNCoordinate", [](dxf::Drawing& d) { std::get<dxf::Line>(First(d).data).end.y = kNaN; },
     "entity 1 (LINE): a number is not finite"},
    {"InfiniteRadiusInBlock",
     [](dxf::Drawing& d) {
       d.blocks[0].entities.push_back(
           MakeEntity(dxf::Circle{{0, 0, 0}, std::numeric_limits<double>::infinity()}));
     },
     "entity 2 (CIRCLE) of block \"B\": a number is not finite"},
    {"TextNotUtf8",
     [](dxf::Drawing& d) {
       d.entities.push_back(MakeEntity(MakeText("caf\xE9", {0, 0, 0})));
     },
     "entity 2 (TEXT): a text is not valid UTF-8"},
    {"SplineKnotsMissing",
     [](dxf::Drawing& d) {
       dxf::Spline s;
       s.degree = 2;
       s.controlPoints = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
       s.knots = {0, 0, 1, 1};
       d.entities.push_back(MakeEntity(s));
     },
     "entity 2 (SPLINE): spline has 4 knots; its 3 control points of degree 2 need 6"},
    {"SplineWithoutPoints",
     [](dxf::Drawing& d) { d.entities.push_back(MakeEntity(dxf::Spline{})); },
     "fit points and no control points"},
    {"HatchSplineEdgeWithoutControlPoints",
     [](dxf::Drawing& d) {
       dxf::HatchEdge edge;
       edge.kind = dxf::HatchEdge::Kind::Spline;
       edge.spline.fitPoints = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
       dxf::HatchPath path;
       path.edges = {edge};
       dxf::Hatch hatch;
       hatch.paths = {path};
       d.entities.push_back(MakeEntity(hatch));
     },
     "entity 2 (HATCH): boundary path 1: edge 1: spline has no control points"},
    {"EllipseWithoutAxis",
     [](dxf::Drawing& d) {
       d.entities.push_back(MakeEntity(dxf::Ellipse{{0, 0, 0}, {0, 0, 0}, 0.5}));
     },
     "ellipse has no major axis"},
    {"EllipseRatioAboveOne",
     [](dxf::Drawing& d) {
       d.entities.push_back(MakeEntity(dxf::Ellipse{{0, 0, 0}, {1, 0, 0}, 2}));
     },
     "ellipse ratio"},
    {"PolylineWithoutVertices",
     [](dxf::Drawing& d) { d.entities.push_back(MakeEntity(dxf::Polyline{})); },
     "polyline has no vertices"},
    {"ZeroExtrusion",
     [](dxf::Drawing& d) {
       First(d).common.extrusion = {0, 0, 0};
     },
     "has no direction"},
    {"ColourBeyondSixteenBits", [](dxf::Drawing& d) { First(d).common.color = 70000; },
     "value 70000 does not fit group code 62"},
    {"XDataIntegerTooWide",
     [](dxf::Drawing& d) {
       First(d).common.xdata = {{"APP", {{1000, std::string("x")}, {1070, std::int64_t{40000}}}}};
     },
     "entity 1 (LINE): XDATA of \"APP\", value 2 (code 1070) value 40000 does not fit"},
    {"XDataValueOfWrongType",
     [](dxf::Drawing& d) {
       First(d).common.xdata = {{"APP", {{1040, std::string("1.5")}}}};
     },
     "(code 1040) needs a number"},
    {"XDataCodeUnknown",
     [](dxf::Drawing& d) {
       First(d).common.xdata = {{"APP", {{1001, std::string("X")}}}};
     },
     "(code 1001) is not an XDATA group code"},
    {"XDataListLeftOpen",
     [](dxf::Drawing& d) {
       First(d).common.xdata = {{"APP", {{1002, std::string("{")}}}};
     },
     "leaves a list open"},
    {"XDataAppTwice",
     [](dxf::Drawing& d) {
       First(d).common.xdata = {{"APP", {}}, {"app", {}}};
     },
     "XDATA application \"app\" appears twice"},
    {"XDataAppNameInvalid",
     [](dxf::Drawing& d) {
       First(d).common.xdata = {{"A;B", {}}};
     },
     "XDATA application name \"A;B\""},
    {"GroupMemberOutOfRange",
     [](dxf::Drawing& d) {
       dxf::Group g;
       g.name = "G";
       g.members = {0, 5};
       d.groups = {g};
     },
     "group 1: member 5 is not an entity (there are 1)"},
    {"AttributeWithoutTag",
     [](dxf::Drawing& d) {
       dxf::Insert insert = InsertOf("B");
       insert.attributes = {MakeText("v", {0, 0, 0})};
       d.entities.push_back(MakeEntity(insert));
     },
     "entity 2 (INSERT): attribute 1: attribute has no tag"},
    {"PropertyWithoutName",
     [](dxf::Drawing& d) {
       d.customProperties = {{"", "value"}};
     },
     "custom property 1: the property has no name"},
};

class RefusedDrawingTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedDrawingTest, IsRefusedWithItsCulpritNamedAndNoFileWritten) {
  dxf::Drawing drawing = Base();
  GetParam().spoil(drawing);
  TempFolder folder;
  const std::string file = folder.File("refused.sym");
  try {
    dxf::WriteFile(drawing, file);
    FAIL() << "written";
  } catch (const dxf::WriteError& error) {
    std::string message = error.what();
    EXPECT_EQ(message.rfind("cannot write " + file + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedDrawingTest, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusedCase>& info) {
                           return info.param.name;
                         });

TEST(RefusedDrawings, BaseDrawingItselfIsWritten) { EXPECT_NO_THROW(dxf::WriteString(Base())); }

}  // namespace
}  // namespace test_support
