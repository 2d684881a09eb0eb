// Lines, curves, solids, splines and polylines.

#include <gtest/gtest.h>

#include "support/DxfText.h"

namespace {

using test_support::ReadEntities;
using test_support::Tags;
using test_support::operator+;

// Reads the tags as the one entity of a drawing and returns its data as T, so that a test can go
// straight to the fields. The result is returned by value because the drawing ends with the call.
// The expectations do not stop the test: with no entity at all, at(0) throws std::out_of_range
// instead of reading past the end.
template <class T>
T Only(const Tags& entityTags) {
  dxf::Drawing drawing = ReadEntities(entityTags);
  EXPECT_EQ(drawing.entities.size(), 1u);
  // An entity the reader drops is counted in leftOut, so an empty map shows that nothing in the
  // tags was skipped.
  EXPECT_TRUE(drawing.leftOut.empty());
  return dxf::Get<T>(drawing.entities.at(0).data);
}

TEST(GeometryEntities, LinePointCircleArcEllipse) {
  // There is no 31, so the end gets z 0 and does not take over the 3 of the start.
  dxf::Line line =
      Only<dxf::Line>({{0, "LINE"}, {10, "1"}, {20, "2"}, {30, "3"}, {11, "4"}, {21, "5"}});
  EXPECT_EQ(line.start, (dxf::Vec3{1, 2, 3}));
  EXPECT_EQ(line.end, (dxf::Vec3{4, 5, 0}));

  EXPECT_EQ(Only<dxf::Point>({{0, "POINT"}, {10, "-1"}, {20, "0.5"}}).position,
            (dxf::Vec3{-1, 0.5, 0}));

  dxf::Circle circle = Only<dxf::Circle>({{0, "CIRCLE"}, {10, "1"}, {20, "1"}, {40, "2.5"}});
  EXPECT_EQ(circle.center, (dxf::Vec3{1, 1, 0}));
  EXPECT_EQ(circle.radius, 2.5);

  // The angles stay in the degrees of the file: 10 and 80 come out as written, not in radians.
  dxf::Arc arc =
      Only<dxf::Arc>({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "3"}, {50, "10"}, {51, "80"}});
  EXPECT_EQ(arc.radius, 3);
  EXPECT_EQ(arc.startAngle, 10);
  EXPECT_EQ(arc.endAngle, 80);

  // 11 and 21 are the major axis as a vector from the center, not a point. With the center at (1,
  // 2) it must stay (4, 0, 0); subtracting the center would give (3, -2, 0).
  dxf::Ellipse ellipse = Only<dxf::Ellipse>({{0, "ELLIPSE"},
                                             {10, "1"},
                                             {20, "2"},
                                             {11, "4"},
                                             {21, "0"},
                                             {40, "0.5"},
                                             {41, "0.1"},
                                             {42, "3"}});
  EXPECT_EQ(ellipse.center, (dxf::Vec3{1, 2, 0}));
  EXPECT_EQ(ellipse.majorAxis, (dxf::Vec3{4, 0, 0}));
  EXPECT_EQ(ellipse.ratio, 0.5);
  EXPECT_EQ(ellipse.startParam, 0.1);
  EXPECT_EQ(ellipse.endParam, 3);
}

TEST(GeometryEntities, SolidWithoutFourthCornerRepeatsTheThird) {
  // There is no 13, so the fourth corner is a copy of the third, (0, 1, 0). The third is off the
  // origin on purpose of the check: a corner merely left at its default would be (0, 0, 0) and
  // fail.
  dxf::Solid solid = Only<dxf::Solid>(
      {{0, "SOLID"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"}});
  EXPECT_EQ(solid.corners[2], (dxf::Vec3{0, 1, 0}));
  EXPECT_EQ(solid.corners[3], (dxf::Vec3{0, 1, 0}));
  EXPECT_FALSE(solid.trace);
}

TEST(GeometryEntities, TraceIsASolidMarkedAsTrace) {
  // Here 13 and 23 are given and differ from the third corner, so the fourth must be (1, 1, 0) and
  // not a repeat. The missing 20 and 21 count as 0.
  dxf::Solid trace = Only<dxf::Solid>(
      {{0, "TRACE"}, {10, "0"}, {11, "1"}, {12, "0"}, {22, "1"}, {13, "1"}, {23, "1"}});
  EXPECT_TRUE(trace.trace);
  EXPECT_EQ(trace.corners[3], (dxf::Vec3{1, 1, 0}));
}

TEST(GeometryEntities, SplineGrowsWithItsTagsNotItsCounts) {
  // 72 and 73 announce a million knots and control points, but six and three follow, and 74
  // announces no fit point although one is there. The lists must follow the tags, so a wrong count
  // neither reserves memory nor drops points. Each 10 opens a control point, and the single 30
  // belongs to the second one, which leaves the third at z 0.
  dxf::Spline spline = Only<dxf::Spline>(
      {{0, "SPLINE"}, {70, "8"},   {71, "2"}, {72, "1000000"}, {73, "1000000"}, {74, "0"},
       {40, "0"},     {40, "0"},   {40, "0"}, {40, "1"},       {40, "1"},       {40, "1"},
       {41, "1"},     {41, "0.5"}, {41, "1"}, {10, "0"},       {20, "0"},       {10, "1"},
       {20, "2"},     {30, "3"},   {10, "2"}, {20, "0"},       {11, "9"},       {21, "8"}});
  EXPECT_EQ(spline.degree, 2);
  EXPECT_EQ(spline.flags, 8);
  EXPECT_EQ(spline.knots, (std::vector<double>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(spline.weights, (std::vector<double>{1, 0.5, 1}));
  EXPECT_EQ(spline.controlPoints, (std::vector<dxf::Vec3>{{0, 0, 0}, {1, 2, 3}, {2, 0, 0}}));
  EXPECT_EQ(spline.fitPoints, (std::vector<dxf::Vec3>{{9, 8, 0}}));
}

TEST(GeometryEntities, SplineWeightsThatAreAllOneAreLeftEmpty) {
  // The weights are compared as numbers, so "1" and "1.0" both count as one and the list is
  // dropped. In the test above a single 0.5 is enough to keep the whole list.
  dxf::Spline spline = Only<dxf::Spline>(
      {{0, "SPLINE"}, {41, "1"}, {41, "1.0"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}});
  EXPECT_TRUE(spline.weights.empty());
}

TEST(GeometryEntities, LwPolylineWithBulgesAndWidths) {
  // Each 10 opens a vertex, and the 42, 40 and 41 after it belong to that vertex: bulge 0.5 to the
  // first, widths 1 and 2 to the second, bulge -1 to the third. The count in 90 is far too high
  // and must not matter. 70 is 129, which is 128 + 1, so closed has to be tested as bit 1 and not
  // by comparing the whole value.
  dxf::Polyline polyline = Only<dxf::Polyline>({{0, "LWPOLYLINE"},
                                                {100, "AcDbPolyline"},
                                                {90, "999999999"},
                                                {70, "129"},
                                                {43, "0.25"},
                                                {38, "4"},
                                                {10, "0"},
                                                {20, "0"},
                                                {42, "0.5"},
                                                {10, "10"},
                                                {20, "0"},
                                                {40, "1"},
                                                {41, "2"},
                                                {10, "10"},
                                                {20, "10"},
                                                {42, "-1"}});
  EXPECT_TRUE(polyline.closed);
  EXPECT_FALSE(polyline.fromPolylineEntity);
  EXPECT_EQ(polyline.constantWidth, 0.25);
  EXPECT_EQ(polyline.elevation, 4);
  ASSERT_EQ(polyline.vertices.size(), 3u);
  EXPECT_EQ(polyline.vertices[0].bulge, 0.5);
  EXPECT_EQ(polyline.vertices[1].x, 10);
  EXPECT_EQ(polyline.vertices[1].startWidth, 1);
  EXPECT_EQ(polyline.vertices[1].endWidth, 2);
  EXPECT_EQ(polyline.vertices[2].y, 10);
  EXPECT_EQ(polyline.vertices[2].bulge, -1);
}

// Builds one VERTEX of an old-style POLYLINE. The flags go to code 70; the default 0 is a plain
// vertex, while 8, 16 and 32 mark curve points, frame points and 3D vertices in the tests below.
Tags Vertex(const std::string& x, const std::string& y, const std::string& bulge,
            const std::string& flags = "0") {
  return {{0, "VERTEX"}, {8, "0"}, {10, x}, {20, y}, {42, bulge}, {70, flags}};
}

TEST(GeometryEntities, PolylineTakesItsVerticesUpToSeqend) {
  // 40 and 41 on the POLYLINE are default widths for its vertices. The third vertex has its own 40
  // but no 41, so it starts at 2 and ends at the default 0.5. The elevation comes from the 30 of
  // the POLYLINE, and SEQEND closes the run without becoming an entity.
  Tags tags = Tags{{0, "POLYLINE"}, {66, "1"}, {10, "0"},   {20, "0"},
                   {30, "2"},       {70, "1"}, {40, "0.5"}, {41, "0.5"}} +
              Vertex("0", "0", "1") + Vertex("5", "0", "0") +
              Tags{{0, "VERTEX"}, {10, "5"}, {20, "5"}, {40, "2"}} + Tags{{0, "SEQEND"}, {8, "0"}} +
              Tags{{0, "POINT"}, {10, "7"}};
  dxf::Drawing drawing = ReadEntities(tags);
  ASSERT_EQ(drawing.entities.size(), 2u);
  const auto& polyline = std::get<dxf::Polyline>(drawing.entities[0].data);
  EXPECT_TRUE(polyline.fromPolylineEntity);
  EXPECT_TRUE(polyline.closed);
  EXPECT_EQ(polyline.elevation, 2);
  ASSERT_EQ(polyline.vertices.size(), 3u);
  EXPECT_EQ(polyline.vertices[0].bulge, 1);
  EXPECT_EQ(polyline.vertices[0].startWidth, 0.5);
  EXPECT_EQ(polyline.vertices[2].startWidth, 2);
  EXPECT_EQ(polyline.vertices[2].endWidth, 0.5);
  EXPECT_EQ(std::get<dxf::Point>(drawing.entities[1].data).position.x, 7);
}

TEST(GeometryEntities, PolylineWithoutSeqendEndsAtTheNextEntity) {
  // The LINE both ends the run of vertices and is an entity itself, so the reader must not use it
  // up as it does a SEQEND.
  dxf::Drawing drawing = ReadEntities(Tags{{0, "POLYLINE"}} + Vertex("0", "0", "0") +
                                      Vertex("1", "1", "0") + Tags{{0, "LINE"}, {11, "1"}});
  ASSERT_EQ(drawing.entities.size(), 2u);
  EXPECT_EQ(std::get<dxf::Polyline>(drawing.entities[0].data).vertices.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<dxf::Line>(drawing.entities[1].data));
}

TEST(GeometryEntities, SplineFitPolylineKeepsOnlyTheVerticesOnTheCurve) {
  // Flag 4 says that the polyline was spline-fitted. The vertex flagged 16 is a control point of
  // the frame and is dropped; the two flagged 8 lie on the curve. The first vertex kept is
  // therefore the one at x 1.
  dxf::Drawing drawing =
      ReadEntities(Tags{{0, "POLYLINE"}, {70, "4"}} + Vertex("0", "0", "0", "16") +
                   Vertex("1", "0", "0", "8") + Vertex("2", "0", "0", "8") + Tags{{0, "SEQEND"}});
  const auto& polyline = std::get<dxf::Polyline>(drawing.entities.at(0).data);
  ASSERT_EQ(polyline.vertices.size(), 2u);
  EXPECT_EQ(polyline.vertices[0].x, 1);
}

class LeftOutPolylines : public testing::TestWithParam<const char*> {};

// The parameter is the 70 of the POLYLINE; 9 is a closed 3D polyline, 8 + 1, so the bits count and
// not the exact value. Vertices and SEQEND must go with their polyline: the exact map would fail
// if they were counted under names of their own.
TEST_P(LeftOutPolylines, AreCountedAndTheNextEntityIsStillRead) {
  dxf::Drawing drawing =
      ReadEntities(Tags{{0, "POLYLINE"}, {70, GetParam()}} + Vertex("0", "0", "0", "32") +
                   Vertex("1", "0", "0", "32") + Tags{{0, "SEQEND"}, {0, "POINT"}});
  ASSERT_EQ(drawing.entities.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<dxf::Point>(drawing.entities[0].data));
  EXPECT_EQ(drawing.leftOut, (std::map<std::string, int>{{"POLYLINE", 1}}));
}

// 8: 3D polyline, 16: polygon mesh, 64: polyface mesh.
INSTANTIATE_TEST_SUITE_P(Flags, LeftOutPolylines, testing::Values("8", "9", "16", "64"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // GoogleTest takes letters, digits and underscores in these names, and
                           // they must be unique within the suite; "9" becomes Flags9.
                           return std::string("Flags") + info.param;
                         });

TEST(GeometryEntities, InsertWithColumnsRowsAndAttributes) {
  // The ATTRIBs up to SEQEND become part of the insert, so two entities remain. Codes change
  // meaning on the way: 70 is the column count in INSERT but the flags in ATTRIB, and the 10 and
  // 20 of the attribute must not move the insertion point from (5, 6).
  dxf::Drawing drawing = ReadEntities(
      {{0, "INSERT"}, {8, "0"},      {66, "1"},     {2, "PART"},  {10, "5"},     {20, "6"},
       {41, "2"},     {42, "3"},     {43, "4"},     {50, "45"},   {70, "3"},     {71, "2"},
       {44, "10"},    {45, "20"},    {0, "ATTRIB"}, {8, "CLASS"}, {62, "1"},     {10, "5"},
       {20, "4"},     {40, "0.5"},   {1, "R1"},     {2, "NAME"},  {70, "1"},     {73, "12"},
       {74, "2"},     {0, "ATTRIB"}, {1, "second"}, {2, "OTHER"}, {0, "SEQEND"}, {0, "LINE"}});
  ASSERT_EQ(drawing.entities.size(), 2u);
  const auto& insert = dxf::Get<dxf::Insert>(drawing.entities[0].data);
  EXPECT_EQ(insert.block, "PART");
  EXPECT_EQ(insert.insert, (dxf::Vec3{5, 6, 0}));
  EXPECT_EQ(insert.scale, (dxf::Vec3{2, 3, 4}));
  EXPECT_EQ(insert.rotation, 45);
  EXPECT_EQ(insert.columns, 3);
  EXPECT_EQ(insert.rows, 2);
  EXPECT_EQ(insert.columnSpacing, 10);
  EXPECT_EQ(insert.rowSpacing, 20);
  ASSERT_EQ(insert.attributes.size(), 2u);
  // The two lists run in parallel: attributeCommon[i] holds the layer and color of attributes[i],
  // so they must grow together.
  ASSERT_EQ(insert.attributeCommon.size(), 2u);
  const dxf::Text& first = insert.attributes[0];
  EXPECT_TRUE(first.isAttribute);
  EXPECT_EQ(first.tag, "NAME");
  EXPECT_EQ(first.text, "R1");
  EXPECT_TRUE(first.invisible);
  EXPECT_EQ(first.valign, 2);  // 74; 73 is the field length
  EXPECT_EQ(first.height, 0.5);
  EXPECT_EQ(insert.attributeCommon[0].layer, "CLASS");
  EXPECT_EQ(insert.attributeCommon[0].color, 1);
  EXPECT_EQ(insert.attributes[1].tag, "OTHER");
  EXPECT_TRUE(std::holds_alternative<dxf::Line>(drawing.entities[1].data));
}

TEST(GeometryEntities, InsertCountsOfZeroDrawOneCopy) {
  // Zero and negative counts both become 1, so code that loops over columns and rows draws the
  // block at least once.
  auto insert = Only<dxf::Insert>({{0, "INSERT"}, {2, "B"}, {70, "0"}, {71, "-4"}});
  EXPECT_EQ(insert.columns, 1);
  EXPECT_EQ(insert.rows, 1);
}

}  // namespace
