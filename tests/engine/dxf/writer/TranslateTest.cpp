// Moving entities by the datum: what ezdxf measures of an entity after Translate must be
// what it measured before, moved by exactly (dx, dy), for every kind and for entities
// whose object coordinate system is not the world's (a mirrored extrusion flips the
// object x axis, so a move added to the stored coordinates would go the wrong way).

#include <gtest/gtest.h>

#include <functional>

#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/Transform.h"
#include "support/WriterTestSupport.h"

namespace test_support {
namespace {

using nlohmann::json;

// Both offsets are exact in binary and differ in size and sign, so swapped axes or a flipped x
// cannot pass for the right move.
constexpr double kDx = 7.25, kDy = -3.5;

dxf::Entity WithExtrusion(dxf::Entity entity, dxf::Vec3 extrusion) {
  entity.common.extrusion = extrusion;
  return entity;
}

dxf::Block PinBlock() {
  dxf::Block block;
  block.name = "PIN";
  block.base = {1, 0, 0};
  block.entities.push_back(MakeEntity(dxf::Line{{0, 0, 0}, {3, 1, 0}}));
  block.entities.push_back(MakeEntity(dxf::Circle{{3, 1, 0}, 0.5}));
  return block;
}

// The polyline lies between 0 and 2 and the arc round (5, 5), so each path sets a part of the box,
// and a move that skipped either kind would show.
dxf::Hatch SquareHatch() {
  dxf::Hatch hatch;
  dxf::HatchPath outer;
  outer.polyline = {{0, 0, 0.4}, {2, 0}, {2, 2}, {0, 2}};
  dxf::HatchPath edges;
  dxf::HatchEdge arc;
  arc.kind = dxf::HatchEdge::Kind::Arc;
  arc.center = {5, 5, 0};
  arc.radius = 1;
  arc.endAngle = 360;
  edges.edges = {arc};
  hatch.paths = {outer, edges};
  return hatch;
}

dxf::Insert PinInsert() {
  dxf::Insert insert;
  insert.block = "PIN";
  insert.insert = {2, 3, 0};
  insert.rotation = 30;
  // Uneven, mirrored scale on top of a turn of 30 degrees: a move has to shift the insertion point
  // alone, not pass through these.
  insert.scale = {1.5, -1, 1};
  return insert;
}

struct MoveCase {
  const char* name;
  std::function<dxf::Entity()> make;
};
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

// By DXF's arbitrary axis rule this normal gives the object x axis (-1, 0, 0) and leaves y as it
// is, so the world move (7.25, -3.5) is (-7.25, -3.5) in stored coordinates.
const dxf::Vec3 kMirrored{0, 0, -1};
// Close to unit length and in line with no axis, so a move within the world's xy plane also
// changes the stored z: 7.25 * 0.3 + -3.5 * -0.4 = 3.575 along this normal.
const dxf::Vec3 kTilted{0.3, -0.4, 0.866};

const MoveCase kMoves[] = {
    {"Line",
     [] {
       return MakeEntity(dxf::Line{{1, 1, 0}, {4, 2, 0}});
     }},
    {"Point",
     [] {
       return MakeEntity(dxf::Point{{1, 1, 0}});
     }},
    {"Text",
     [] {
       return MakeEntity(MakeText("R1", {1, 2, 0}));
     }},
    {"MirroredText",
     [] {
       return WithExtrusion(MakeEntity(MakeText("R1", {1, 2, 0})), kMirrored);
     }},
    {"MText",
     [] {
       dxf::MText m;
       m.insert = {1, 2, 0};
       m.rawText = "two\\Plines";
       return MakeEntity(m);
     }},
    {"Arc",
     [] {
       return MakeEntity(dxf::Arc{{1, 1, 0}, 2, 10, 200});
     }},
    {"MirroredArc",
     [] {
       return WithExtrusion(MakeEntity(dxf::Arc{{1, 1, 0}, 2, 10, 200}), kMirrored);
     }},
    {"TiltedCircle",
     [] {
       return WithExtrusion(MakeEntity(dxf::Circle{{1, 1, 2}, 2}), kTilted);
     }},
    {"Ellipse",
     [] {
       // The second point is the major axis, measured from the centre; moving it as well would
       // change the ellipse's size and direction.
       return MakeEntity(dxf::Ellipse{{1, 1, 0}, {2, 1, 0}, 0.5, 0.5, 4});
     }},
    {"MirroredPolyline",
     [] {
       dxf::Polyline p;
       p.vertices = {{0, 0, 0.5}, {3, 0}, {3, 2}};
       // The vertices hold no z of their own; the height is here, along the extrusion, so under
       // kMirrored it is z = -1 in the world.
       p.elevation = 1;
       return WithExtrusion(MakeEntity(p), kMirrored);
     }},
    {"Spline",
     [] {
       dxf::Spline s;
       s.degree = 2;
       s.controlPoints = {{0, 0, 0}, {1, 3, 0}, {2, 0, 0}};
       // Three control points of degree 2 need 3 + 2 + 1 = 6 knots; knots are parameters, not
       // places, and a move must leave them.
       s.knots = {0, 0, 0, 1, 1, 1};
       return MakeEntity(s);
     }},
    {"MirroredSolid",
     [] {
       return WithExtrusion(MakeEntity(dxf::Solid{{{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}}}),
                            kMirrored);
     }},
    {"Hatch", [] { return MakeEntity(SquareHatch()); }},
    {"MirroredHatch", [] { return WithExtrusion(MakeEntity(SquareHatch()), kMirrored); }},
    {"Insert", [] { return MakeEntity(PinInsert()); }},
    {"MirroredInsert", [] { return WithExtrusion(MakeEntity(PinInsert()), kMirrored); }},
};

class TranslateTest : public testing::TestWithParam<MoveCase> {};

TEST_P(TranslateTest, MovesWhatEzdxfMeasuresByTheOffset) {
  dxf::Drawing drawing;
  drawing.blocks = {PinBlock()};
  dxf::Entity moved = GetParam().make();
  // push_back copies, so the drawing holds the entity as made; only then is the local one moved
  // and added as the second.
  drawing.entities.push_back(moved);
  dxf::Translate(moved, kDx, kDy);
  drawing.entities.push_back(moved);

  TempFolder folder;
  EzdxfDump dump = WriteAndDump(drawing, folder);
  ASSERT_EZDXF_ACCEPTS(dump);
  const json& before = dump.json["entities"][0]["box"];
  const json& after = dump.json["entities"][1]["box"];
  ASSERT_TRUE(before.is_object() && !before.contains("error")) << before;
  ASSERT_TRUE(after.is_object() && !after.contains("error")) << after;
  // Both corners are checked, since a stretched or turned entity could still have one of them
  // right; z must not change at all.
  for (const char* corner : {"min", "max"}) {
    EXPECT_NEAR(after[corner][0].get<double>(), before[corner][0].get<double>() + kDx, 1e-9)
        << corner;
    EXPECT_NEAR(after[corner][1].get<double>(), before[corner][1].get<double>() + kDy, 1e-9)
        << corner;
    EXPECT_NEAR(after[corner][2].get<double>(), before[corner][2].get<double>(), 1e-9) << corner;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TranslateTest, testing::ValuesIn(kMoves),
                         [](const testing::TestParamInfo<MoveCase>& info) {
                           return info.param.name;
                         });

// ATTRIBs stand in the drawing, not in the block: left behind, the part numbers of a
// moved symbol would stay where the symbol was.
TEST(Translate, InsertTakesItsAttributesAlong) {
  dxf::Insert insert = PinInsert();
  dxf::Text attribute = MakeText("IN1", {4, 5, 0});
  attribute.tag = "PIN";
  // Right-aligned DXF text hangs from its second point, so align has to move with insert or the
  // text would stay behind.
  attribute.align = dxf::Vec3{6, 5, 0};
  attribute.halign = 2;
  insert.attributes = {attribute};
  dxf::Entity entity = MakeEntity(insert);
  dxf::Translate(entity, kDx, kDy);
  const auto& moved = dxf::Get<dxf::Insert>(entity.data);
  EXPECT_EQ(moved.insert, (dxf::Vec3{2 + kDx, 3 + kDy, 0}));
  EXPECT_EQ(moved.attributes[0].insert, (dxf::Vec3{4 + kDx, 5 + kDy, 0}));
  EXPECT_EQ(*moved.attributes[0].align, (dxf::Vec3{6 + kDx, 5 + kDy, 0}));
  EXPECT_EQ(moved.scale, insert.scale) << "the block's own geometry is not touched";
}

}  // namespace
}  // namespace test_support
