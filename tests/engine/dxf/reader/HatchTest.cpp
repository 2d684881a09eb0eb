// HATCH: header, boundary paths of both kinds, pattern part and seeds.

#include <gtest/gtest.h>

#include "support/DxfText.h"

namespace {

using test_support::ReadEntities;
using test_support::Tags;
using test_support::operator+;

// Puts the start of a HATCH before the body and returns the one hatch read, by value since the
// drawing ends here. A ReadError from the reader passes through, which the last test relies on.
dxf::Hatch ReadHatch(const Tags& body) {
  dxf::Drawing drawing = ReadEntities(Tags{{0, "HATCH"}, {8, "H"}} + body);
  EXPECT_EQ(drawing.entities.size(), 1u);
  return dxf::Get<dxf::Hatch>(drawing.entities.at(0).data);
}

// Ends before 91, the number of paths, so that each test can add its own count and paths. The 30
// here is the elevation, and the 10 and 20 beside it must not turn up among the seeds.
const Tags kHeader{{100, "AcDbEntity"},
                   // A proxy graphics size before the hatch data shares code 92
                   // with the path flags.
                   {92, "16"},
                   {310, "00"},
                   {100, "AcDbHatch"},
                   {10, "0"},
                   {20, "0"},
                   {30, "2.5"},
                   {210, "0"},
                   {220, "0"},
                   {230, "1"},
                   {2, "ANSI31"},
                   {70, "0"},
                   {71, "1"}};

// The flags 7 are 1 + 2 + 4, and bit 2 makes this a polyline path: 72 now tells whether bulges
// follow, 73 whether it is closed, and 93 counts vertices. That count is far above the three
// given. The 97 and 330 name one source object and must be consumed before the next path can
// start.
const Tags kPolylinePath{{92, "7"}, {72, "1"},   {73, "1"}, {93, "1000000"}, {10, "0"},
                         {20, "0"}, {42, "0.5"}, {10, "4"}, {20, "0"},       {42, "0"},
                         {10, "4"}, {20, "4"},   {42, "0"}, {97, "1"},       {330, "2F"}};

// Without bit 2 in 92 the path is made of edges, 93 counts them and each 72 gives the type of the
// next one. The tags must be read in order, since a code depends on its edge: 40 is a radius in
// the arc, a ratio in the ellipse and a knot in the spline. The spline has 4 + 3 + 1 = 8 knots.
// Its first 97 counts fit points, and the tangents in 12 and 13 stand before the second 97, which
// counts source objects.
const Tags kEdgePath{{92, "1"},
                     {93, "4"},
                     // line
                     {72, "1"},
                     {10, "0"},
                     {20, "0"},
                     {11, "2"},
                     {21, "0"},
                     // arc
                     {72, "2"},
                     {10, "2"},
                     {20, "1"},
                     {40, "1"},
                     {50, "-90"},
                     {51, "90"},
                     {73, "0"},
                     // ellipse
                     {72, "3"},
                     {10, "1"},
                     {20, "2"},
                     {11, "1"},
                     {21, "0"},
                     {40, "0.5"},
                     {50, "0"},
                     {51, "180"},
                     {73, "1"},
                     // spline, with the fit-point count of R2010 and later
                     {72, "4"},
                     {94, "3"},
                     {73, "1"},
                     {74, "0"},
                     {95, "8"},
                     {96, "4"},
                     {40, "0"},
                     {40, "0"},
                     {40, "0"},
                     {40, "0"},
                     {40, "1"},
                     {40, "1"},
                     {40, "1"},
                     {40, "1"},
                     {10, "0"},
                     {20, "2"},
                     {42, "1"},
                     {10, "-1"},
                     {20, "1"},
                     {42, "0.5"},
                     {10, "-1"},
                     {20, "0"},
                     {42, "0.5"},
                     {10, "0"},
                     {20, "0"},
                     {42, "1"},
                     {97, "2"},
                     {11, "0"},
                     {21, "2"},
                     {11, "0"},
                     {21, "0"},
                     {12, "1"},
                     {22, "0"},
                     {13, "0"},
                     {23, "1"},
                     // source objects
                     {97, "0"}};

// 98 gives the number of seeds, and the 10 and 20 pairs after it are the seed points. The pattern
// line from 53 on has to be passed over to get there.
const Tags kPattern{{75, "1"},   {76, "1"}, {52, "45"}, {41, "2"},  {77, "0"}, {78, "1"},
                    {53, "45"},  {43, "0"}, {44, "0"},  {45, "-2"}, {46, "2"}, {79, "0"},
                    {47, "0.5"}, {98, "2"}, {10, "1"},  {20, "1"},  {10, "3"}, {20, "2"}};

TEST(Hatch, ReadsHeaderPathsPatternAndSeeds) {
  // 91 has to stand between header and paths, and its 2 matches the two paths added.
  dxf::Hatch hatch = ReadHatch(kHeader + Tags{{91, "2"}} + kPolylinePath + kEdgePath + kPattern);
  EXPECT_EQ(hatch.pattern, "ANSI31");
  EXPECT_FALSE(hatch.solidFill);
  EXPECT_TRUE(hatch.associative);
  EXPECT_EQ(hatch.elevation, 2.5);
  EXPECT_EQ(hatch.style, 1);
  EXPECT_EQ(hatch.patternType, 1);
  EXPECT_EQ(hatch.patternAngle, 45);
  EXPECT_EQ(hatch.patternScale, 2);
  EXPECT_EQ(hatch.seeds, (std::vector<std::pair<double, double>>{{1, 1}, {3, 2}}));
  ASSERT_EQ(hatch.paths.size(), 2u);

  const dxf::HatchPath& polyline = hatch.paths[0];
  EXPECT_EQ(polyline.flags, 7);
  EXPECT_TRUE(polyline.closed);
  ASSERT_EQ(polyline.polyline.size(), 3u);
  EXPECT_EQ(polyline.polyline[0].bulge, 0.5);
  EXPECT_EQ(polyline.polyline[2].x, 4);
  EXPECT_EQ(polyline.polyline[2].y, 4);

  const auto& edges = hatch.paths[1].edges;
  ASSERT_EQ(edges.size(), 4u);
  EXPECT_EQ(edges[0].kind, dxf::HatchEdge::Kind::Line);
  EXPECT_EQ(edges[0].end, (dxf::Vec3{2, 0, 0}));
  EXPECT_EQ(edges[1].kind, dxf::HatchEdge::Kind::Arc);
  EXPECT_EQ(edges[1].center, (dxf::Vec3{2, 1, 0}));
  EXPECT_EQ(edges[1].radius, 1);
  // The angle keeps its sign and is not turned into 270; the direction is held apart, in
  // counterClockwise, from 73.
  EXPECT_EQ(edges[1].startAngle, -90);
  EXPECT_FALSE(edges[1].counterClockwise);
  EXPECT_EQ(edges[2].kind, dxf::HatchEdge::Kind::Ellipse);
  EXPECT_EQ(edges[2].majorAxis, (dxf::Vec3{1, 0, 0}));
  EXPECT_EQ(edges[2].ratio, 0.5);
  EXPECT_EQ(edges[2].endAngle, 180);
  const dxf::Spline& spline = edges[3].spline;
  EXPECT_EQ(edges[3].kind, dxf::HatchEdge::Kind::Spline);
  EXPECT_EQ(spline.degree, 3);
  // A spline edge has no 70. The 4 is the rational bit of the SPLINE flags, set because 73 is 1,
  // while 74 is 0 and adds nothing.
  EXPECT_EQ(spline.flags, 4);
  EXPECT_EQ(spline.knots.size(), 8u);
  EXPECT_EQ(spline.controlPoints.size(), 4u);
  // In a hatch edge the weights come in 42, one after each control point, and not in 41 as in a
  // SPLINE entity.
  EXPECT_EQ(spline.weights, (std::vector<double>{1, 0.5, 0.5, 1}));
  EXPECT_EQ(spline.fitPoints, (std::vector<dxf::Vec3>{{0, 2, 0}, {0, 0, 0}}));
}

// Before R2010 a spline edge has no fit-point count, and the 97 after it is the
// count of source objects.
TEST(Hatch, SplineEdgeWithoutFitCountIsFollowedByTheNextPath) {
  // This 97 is followed by a 330 and not by an 11, which is how it can be told from a fit-point
  // count. The edge is not rational, so its points carry no 42.
  Tags spline{{92, "1"}, {93, "1"}, {72, "4"}, {94, "1"}, {73, "0"}, {74, "0"},
              {95, "4"}, {96, "2"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"},
              {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}, {97, "1"}, {330, "AB"}};
  dxf::Hatch hatch = ReadHatch(kHeader + Tags{{91, "2"}} + spline + kPolylinePath + kPattern);
  ASSERT_EQ(hatch.paths.size(), 2u);
  ASSERT_EQ(hatch.paths[0].edges.size(), 1u);
  EXPECT_EQ(hatch.paths[0].edges[0].spline.controlPoints.size(), 2u);
  EXPECT_TRUE(hatch.paths[0].edges[0].spline.fitPoints.empty());
  // Three vertices and two seeds show that the reader was still in step after the spline: a
  // misread 97 would have upset what follows.
  EXPECT_EQ(hatch.paths[1].polyline.size(), 3u);
  EXPECT_EQ(hatch.seeds.size(), 2u);
}

TEST(Hatch, SolidFillWithoutPaths) {
  // There are no subclass markers and no elevation point here, and the hatch must still read. With
  // 91 at 0 the style in 75 follows at once.
  dxf::Hatch hatch =
      ReadHatch({{2, "SOLID"}, {70, "1"}, {91, "0"}, {75, "0"}, {76, "1"}, {98, "0"}});
  EXPECT_TRUE(hatch.solidFill);
  EXPECT_TRUE(hatch.paths.empty());
  EXPECT_TRUE(hatch.seeds.empty());
}

TEST(Hatch, RefusesAnUnknownEdgeType) {
  // Edge types run from 1 to 4. For a 7 the reader cannot tell what the next tags mean, so the
  // whole read throws, unlike the polylines that are left out and counted.
  EXPECT_THROW(ReadHatch(kHeader + Tags{{91, "1"}, {92, "1"}, {93, "1"}, {72, "7"}}),
               dxf::ReadError);
}

}  // namespace
