// Every entity kind, written and read back by ezdxf: the file must pass ezdxf's strict
// reading and its audit without a single repair, and each entity must come back as the
// kind, on the layer and with the geometry it was written with.

#include <gtest/gtest.h>

#include <functional>

#include "engine/dxf/DxfWriter.h"
#include "support/WriterTestSupport.h"

namespace test_support {
namespace {

using nlohmann::json;

// Reads the first three elements as doubles. The at() and get calls throw on a short array or a
// null, so a point missing from the dump fails the test instead of passing as zero.
dxf::Vec3 V(const json& j) {
  return {j.at(0).get<double>(), j.at(1).get<double>(), j.at(2).get<double>()};
}

// EXPECT_DOUBLE_EQ allows four units in the last place, so a coordinate such as 0.1 must get
// through the text file at practically full precision.
void ExpectPoint(const json& j, dxf::Vec3 expected) {
  dxf::Vec3 got = V(j);
  EXPECT_DOUBLE_EQ(got.x, expected.x);
  EXPECT_DOUBLE_EQ(got.y, expected.y);
  EXPECT_DOUBLE_EQ(got.z, expected.z);
}

// A block with a line and an attribute definition, for the INSERT cases.
dxf::Block TagBlock() {
  dxf::Block block;
  block.name = "TAGGED";
  // The base is the point of the block that lands on an insert's position, so placed content
  // shifts by (-1, -1) before the insert's own offset is added.
  block.base = {1, 1, 0};
  block.entities.push_back(MakeEntity(dxf::Line{{0, 0, 0}, {4, 0, 0}}, "BLOCKLINES"));
  dxf::Text definition = MakeText("default", {0, 1, 0});
  definition.tag = "PARTNO";
  definition.isAttributeDefinition = true;
  // Comes after the line on purpose: the block test below reads the entities back by index, the
  // line at 0 and the definition at 1.
  block.entities.push_back(MakeEntity(definition));
  return block;
}

// One row of the table. make builds the entity only when its test runs, type is the DXF name
// expected back, and check sees the geometry alone, because kind, layer and extrusion are compared
// for every row in the test body.
struct KindCase {
  const char* name;
  std::function<dxf::Entity()> make;
  const char* type;
  std::function<void(const json& geometry)> check;
};
// GoogleTest finds this by argument lookup and prints the case's name on a failure, where it would
// otherwise dump the struct's raw bytes.
void PrintTo(const KindCase& kind, std::ostream* out) { *out << kind.name; }

dxf::Spline ControlSpline() {
  dxf::Spline s;
  s.degree = 3;
  s.controlPoints = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};
  // A spline needs control points + degree + 1 knots, here 4 + 3 + 1 = 8. Repeating the end values
  // four times makes the curve start and end on its outer control points.
  s.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  // One weight for each control point. They have to differ from one another for the curve to be
  // truly rational, which the flag check in the table relies on.
  s.weights = {1, 0.5, 0.5, 1};
  return s;
}

// Builds one closed loop from the four edge kinds, each starting where the one before ended: (0,0)
// to (4,0), (4,4), (0,4) and back to (0,0). Moving one edge means moving its neighbours too.
dxf::HatchPath EdgePath() {
  dxf::HatchPath path;
  dxf::HatchEdge line;
  line.kind = dxf::HatchEdge::Kind::Line;
  line.start = {0, 0, 0};
  line.end = {4, 0, 0};
  dxf::HatchEdge arc;
  arc.kind = dxf::HatchEdge::Kind::Arc;
  arc.center = {4, 2, 0};
  arc.radius = 2;
  // Angles are in degrees. From 270 to 90 around (4,2) with radius 2 the arc leaves (4,0), bulges
  // out through (6,2) and ends at (4,4).
  arc.startAngle = 270;
  arc.endAngle = 90;
  dxf::HatchEdge ellipse;
  ellipse.kind = dxf::HatchEdge::Kind::Ellipse;
  ellipse.center = {2, 4, 0};
  ellipse.majorAxis = {2, 0, 0};
  ellipse.ratio = 0.5;
  ellipse.startAngle = 0;
  // Half a turn from the major axis end: (4,4) over (2,5) to (0,4). Hatch edges take degrees here,
  // while the Ellipse entity in the table takes radians.
  ellipse.endAngle = 180;
  dxf::HatchEdge spline;
  spline.kind = dxf::HatchEdge::Kind::Spline;
  spline.spline.degree = 2;
  spline.spline.controlPoints = {{0, 4, 0}, {-1, 2, 0}, {0, 0, 0}};
  // Degree 2 with three control points needs 3 + 2 + 1 = 6 knots.
  spline.spline.knots = {0, 0, 0, 1, 1, 1};
  spline.spline.fitPoints = {{0, 4, 0}, {0, 0, 0}};
  path.edges = {line, arc, ellipse, spline};
  return path;
}

const KindCase kKinds[] = {
    {"Line",
     [] {
       return MakeEntity(dxf::Line{{1, 2, 0}, {3.5, -4.25, 0}}, "OUTLINE");
     },
     "LINE",
     [](const json& g) {
       ExpectPoint(g["start"], {1, 2, 0});
       ExpectPoint(g["end"], {3.5, -4.25, 0});
     }},
    {"Point",
     [] {
       return MakeEntity(dxf::Point{{0.1, 0.2, 0}}, "POINTS");
     },
     "POINT",
     [](const json& g) {
       ExpectPoint(g["location"], {0.1, 0.2, 0});
     }},
    {"Text",
     [] {
       // Letters outside ASCII test the file's encoding, and the lone percent sign must not be
       // taken for the start of a DXF %% code.
       dxf::Text t = MakeText("Ünïcode 50% done", {2, 3, 0}, 1.5);
       t.rotation = 30;
       t.style = "NOTES";
       return MakeEntity(t, "CLASS");
     },
     "TEXT",
     [](const json& g) {
       ExpectPoint(g["insert"], {2, 3, 0});
       EXPECT_EQ(g["text"], "Ünïcode 50% done");
       EXPECT_EQ(g["height"], 1.5);
       EXPECT_EQ(g["rotation"], 30.0);
       EXPECT_EQ(g["style"], "NOTES");
     }},
    {"JustifiedTextWithoutAlignPoint",
     [] {
       dxf::Text t = MakeText("centred", {5, 5, 0});
       // Only the justification is set, with no alignment point. DXF places justified text by its
       // alignment point, so the writer has to supply one from the insert position, which the
       // check reads back as (5,5,0).
       t.halign = 1;
       return MakeEntity(t);
     },
     "TEXT",
     [](const json& g) {
       ExpectPoint(g["align"], {5, 5, 0});
     }},
    {"MText",
     [] {
       dxf::MText m;
       m.insert = {1, 9, 0};
       m.height = 2;
       m.referenceWidth = 30;
       m.attachment = 5;
       // In the string itself these are single backslashes: \P breaks the paragraph and \f
       // switches the font. Raw text must come back with its codes neither escaped nor resolved.
       m.rawText = "first\\Psecond {\\fArial;third}";
       return MakeEntity(m, "NOTES");
     },
     "MTEXT",
     [](const json& g) {
       ExpectPoint(g["insert"], {1, 9, 0});
       EXPECT_EQ(g["text"], "first\\Psecond {\\fArial;third}");
       EXPECT_EQ(g["width"], 30.0);
       EXPECT_EQ(g["attachment"], 5);
     }},
    {"Arc",
     [] {
       return MakeEntity(dxf::Arc{{1, 1, 0}, 2, 45, 315});
     },
     "ARC",
     [](const json& g) {
       ExpectPoint(g["center"], {1, 1, 0});
       EXPECT_EQ(g["radius"], 2.0);
       EXPECT_EQ(g["start"], 45.0);
       EXPECT_EQ(g["end"], 315.0);
     }},
    {"Circle",
     [] {
       return MakeEntity(dxf::Circle{{-1, 0, 0}, 0.75});
     },
     "CIRCLE",
     [](const json& g) {
       ExpectPoint(g["center"], {-1, 0, 0});
       EXPECT_EQ(g["radius"], 0.75);
     }},
    {"Ellipse",
     [] {
       return MakeEntity(dxf::Ellipse{{0, 0, 0}, {3, 0, 0}, 0.5, 0, 3.141592653589793});
     },
     "ELLIPSE",
     [](const json& g) {
       ExpectPoint(g["major"], {3, 0, 0});
       EXPECT_EQ(g["ratio"], 0.5);
       EXPECT_EQ(g["end"], 3.141592653589793);
     }},
    {"PolylineWithBulgesAndWidths",
     [] {
       dxf::Polyline p;
       // Vertices are given as x, y, bulge, start width, end width, but the dump lists the bulge
       // last: {2, 0, 0, 0.25, 0.5} comes back as [2, 0, 0.25, 0.5, 0]. A bulge of 1 is a half
       // circle.
       p.vertices = {{0, 0, 1, 0, 0}, {2, 0, 0, 0.25, 0.5}, {2, 2, 0, 0, 0}};
       p.closed = true;
       p.elevation = 1.5;
       return MakeEntity(p, "OUTLINE");
     },
     "LWPOLYLINE",
     [](const json& g) {
       EXPECT_EQ(g["closed"], true);
       EXPECT_EQ(g["elevation"], 1.5);
       // x, y, start width, end width, bulge
       EXPECT_EQ(g["points"], json::parse("[[0,0,0,0,1],[2,0,0.25,0.5,0],[2,2,0,0,0]]"));
     }},
    {"PolylineWithConstantWidth",
     [] {
       dxf::Polyline p;
       p.vertices = {{0, 0}, {5, 0}};
       p.constantWidth = 0.3;
       return MakeEntity(p);
     },
     "LWPOLYLINE", [](const json& g) { EXPECT_EQ(g["const_width"], 0.3); }},
    {"RationalSpline", [] { return MakeEntity(ControlSpline()); }, "SPLINE",
     [](const json& g) {
       EXPECT_EQ(g["degree"], 3);
       EXPECT_EQ(g["knots"], json::parse("[0,0,0,0,1,1,1,1]"));
       EXPECT_EQ(g["weights"], json::parse("[1,0.5,0.5,1]"));
       EXPECT_EQ(g["control"].size(), 4u);
       EXPECT_NE(g["flags"].get<int>() & 4, 0) << "rational flag";
     }},
    {"FitPointSpline",
     [] {
       dxf::Spline s;
       // Given fit points alone, the writer must not make up control points, hence the check for
       // zero of them.
       s.fitPoints = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
       return MakeEntity(s);
     },
     "SPLINE",
     [](const json& g) {
       EXPECT_EQ(g["fit"].size(), 3u);
       EXPECT_EQ(g["control"].size(), 0u);
     }},
    {"Solid",
     [] {
       // SOLID corners run in a zigzag, the third lying above the first. Exchanging the last two
       // would turn the square into a bow tie, so those two are the ones checked.
       return MakeEntity(dxf::Solid{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}});
     },
     "SOLID",
     [](const json& g) {
       ExpectPoint(g["corners"][2], {0, 1, 0});
       ExpectPoint(g["corners"][3], {1, 1, 0});
     }},
    {"SolidHatchWithPolylinePath",
     [] {
       dxf::Hatch h;
       dxf::HatchPath path;
       // Bit 2 marks a polyline boundary in DXF. The edge path of the next hatch leaves flags at
       // its default and comes back as a list of edges.
       path.flags = 2;
       // Vertices are x, y, bulge; a bulge left out here comes back as 0.
       path.polyline = {{0, 0, 0.5}, {3, 0}, {3, 3}};
       h.paths = {path};
       h.seeds = {{1, 1}};
       return MakeEntity(h, "FILL");
     },
     "HATCH",
     [](const json& g) {
       EXPECT_EQ(g["solid"], 1);
       ASSERT_EQ(g["paths"].size(), 1u);
       EXPECT_EQ(g["paths"][0]["kind"], "polyline");
       EXPECT_EQ(g["paths"][0]["vertices"], json::parse("[[0,0,0.5],[3,0,0],[3,3,0]]"));
       EXPECT_EQ(g["seeds"], json::parse("[[1,1]]"));
     }},
    {"PatternHatchWithEdgePath",
     [] {
       dxf::Hatch h;
       h.pattern = "ANSI31";
       h.solidFill = false;
       h.patternScale = 2;
       h.paths = {EdgePath()};
       return MakeEntity(h, "FILL");
     },
     "HATCH",
     [](const json& g) {
       EXPECT_EQ(g["pattern"], "ANSI31");
       EXPECT_EQ(g["solid"], 0);
       ASSERT_EQ(g["paths"].size(), 1u);
       EXPECT_EQ(g["paths"][0]["edges"], json::parse(R"(["LINE","ARC","ELLIPSE","SPLINE"])"));
     }},
    {"InsertWithAttributes",
     [] {
       dxf::Insert insert;
       insert.block = "TAGGED";
       insert.insert = {10, 20, 0};
       insert.rotation = 90;
       insert.scale = {2, 2, 1};
       dxf::Text attribute = MakeText("R12", {10, 22, 0});
       attribute.tag = "PARTNO";
       attribute.isAttribute = true;
       // Comes back as bit 1 of the attribute's flags.
       attribute.invisible = true;
       insert.attributes = {attribute};
       return MakeEntity(insert, "SYMBOLS");
     },
     "INSERT",
     [](const json& g) {
       EXPECT_EQ(g["name"], "TAGGED");
       ExpectPoint(g["insert"], {10, 20, 0});
       EXPECT_EQ(g["rotation"], 90.0);
       ASSERT_EQ(g["attribs"].size(), 1u);
       const json& attribute = g["attribs"][0];
       EXPECT_EQ(attribute["type"], "ATTRIB");
       // The attribute is a bare Text with no layer of its own, so it must take the layer of the
       // insert that carries it.
       EXPECT_EQ(attribute["layer"], "SYMBOLS");
       EXPECT_EQ(attribute["geometry"]["tag"], "PARTNO");
       EXPECT_EQ(attribute["geometry"]["text"], "R12");
       EXPECT_EQ(attribute["geometry"]["flags"], 1);
     }},
    {"AttributeDefinitionInModelSpace",
     [] {
       dxf::Text t = MakeText("prompted", {0, 0, 0});
       t.tag = "NAME";
       t.isAttributeDefinition = true;
       return MakeEntity(t);
     },
     "ATTDEF",
     [](const json& g) {
       EXPECT_EQ(g["tag"], "NAME");
       EXPECT_EQ(g["text"], "prompted");
     }},
    {"MirroredCircle",
     [] {
       dxf::Entity e = MakeEntity(dxf::Circle{{-3, 1, 0}, 1});
       // With the extrusion pointing down, the centre is in the object's own coordinates, where x
       // runs the other way: the stored -3 lies at world x = 3. The writer must pass it on
       // unflipped.
       e.common.extrusion = {0, 0, -1};
       return e;
     },
     "CIRCLE",
     [](const json& g) {
       ExpectPoint(g["center"], {-3, 1, 0});
     }},
};

class EntityKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(EntityKindTest, ComesBackFromEzdxfAsWritten) {
  const KindCase& kind = GetParam();
  dxf::Drawing drawing;
  // Added for every kind so that the insert case finds its block. The dump lists block content
  // apart from the model space, so the count of one entity still holds.
  drawing.blocks.push_back(TagBlock());
  dxf::Entity entity = kind.make();
  drawing.entities.push_back(entity);
  TempFolder folder;
  EzdxfDump dump = WriteAndDump(drawing, folder);
  ASSERT_EZDXF_ACCEPTS(dump);
  const json& entities = dump.json["entities"];
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(entities[0]["type"], kind.type);
  EXPECT_EQ(entities[0]["layer"], entity.common.layer);
  ExpectPoint(entities[0]["extrusion"], entity.common.extrusion);
  kind.check(entities[0]["geometry"]);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EntityKindTest, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<KindCase>& info) {
                           // Becomes part of the test's name, so each name in the table must be
                           // unique and hold only letters, digits and underscores.
                           return info.param.name;
                         });

TEST(EntityKinds, BlockKeepsItsEntitiesAndAttributeDefinitions) {
  dxf::Drawing drawing;
  drawing.blocks.push_back(TagBlock());
  dxf::Insert insert;
  insert.block = "TAGGED";
  drawing.entities.push_back(MakeEntity(insert));
  TempFolder folder;
  EzdxfDump dump = WriteAndDump(drawing, folder);
  ASSERT_EZDXF_ACCEPTS(dump);
  const json& block = dump.json["blocks"]["TAGGED"];
  ASSERT_EQ(block.size(), 2u);
  EXPECT_EQ(block[0]["type"], "LINE");
  EXPECT_EQ(block[0]["layer"], "BLOCKLINES");
  EXPECT_EQ(block[1]["type"], "ATTDEF");
  EXPECT_EQ(block[1]["geometry"]["tag"], "PARTNO");
}

TEST(EntityKinds, NestedInsertsAreWrittenInsideTheirBlocks) {
  dxf::Drawing drawing;
  drawing.blocks.push_back(TagBlock());
  dxf::Block outer;
  outer.name = "OUTER";
  dxf::Insert inner;
  inner.block = "TAGGED";
  // The inner line spans x = 0 to 4 in its block; less the base x of 1 and plus 5 that gives 4 to
  // 8, and OUTER is itself inserted without an offset.
  inner.insert = {5, 0, 0};
  outer.entities.push_back(MakeEntity(inner));
  drawing.blocks.push_back(outer);
  dxf::Insert top;
  top.block = "OUTER";
  drawing.entities.push_back(MakeEntity(top));
  TempFolder folder;
  EzdxfDump dump = WriteAndDump(drawing, folder);
  ASSERT_EZDXF_ACCEPTS(dump);
  ASSERT_EQ(dump.json["blocks"]["OUTER"].size(), 1u);
  EXPECT_EQ(dump.json["blocks"]["OUTER"][0]["geometry"]["name"], "TAGGED");
  // The whole nesting is measured: the inner line runs from x = 4 to 8.
  EXPECT_EQ(dump.json["box"]["max"][0], 8.0);
}

}  // namespace
}  // namespace test_support
