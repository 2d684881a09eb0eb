// Every kind of primitive the engine holds lands in the picture where the drawing
// puts it, in its colour; what it does not cover stays blank.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "render/Picture.h"
#include "support/Pictures.h"

namespace {

// Equals what colour index 1, set in WithRed, stands for in DXF, so the probes look for exactly
// the colour the entity was given.
constexpr render::Colour kRed{255, 0, 0};
constexpr int kSize = 400;

// A place in drawing units, not pixels; the test converts it through the picture's own mapping, so
// a case needs no knowledge of scale or margins.
struct Spot {
  double x, y;
};

// The entity is built by a function, so it comes into being when the test runs and not when the
// case list is set up. A case that gives only four values keeps the extrusion (0, 0, 1).
struct KindCase {
  std::string name;
  std::function<dxf::EntityData()> make;
  std::vector<Spot> inked;  // drawing points the entity covers
  std::vector<Spot> blank;  // drawing points it leaves white
  dxf::Vec3 extrusion{0, 0, 1};
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

// The line starts at the block's origin and runs 10 units along x, so the insertion, scale and
// rotation of an insert can be read directly from where its ends land. Inserts refer to it by the
// name PIN.
dxf::Block Pin() {
  dxf::Block pin;
  pin.name = "PIN";
  dxf::Entity line;
  line.data = dxf::Line{{0, 0, 0}, {10, 0, 0}};
  pin.entities = {line};
  return pin;
}

// Wraps one entity in a drawing that holds nothing else, so whatever is inked comes from that
// entity. The block PIN is supplied by default, but only an insert that names it makes it visible.
dxf::Drawing WithRed(dxf::EntityData data, std::vector<dxf::Block> blocks = {Pin()},
                     dxf::Vec3 extrusion = {0, 0, 1}) {
  dxf::Drawing drawing;
  dxf::Entity entity;
  entity.common.color = 1;
  // With (0, 0, -1), the DXF rule for object coordinates gives an x axis of (-1, 0, 0) and leaves
  // y as it is. MirroredCircle's centre (20, 0) therefore lands at (-20, 0), and with radius 5 its
  // far side at (-25, 0).
  entity.common.extrusion = extrusion;
  entity.data = std::move(data);
  drawing.entities.push_back(std::move(entity));
  drawing.blocks = std::move(blocks);
  return drawing;
}

// Corners run counter-clockwise from the origin, with the closing edge left to the closed flag.
// The hatch cases take only the vertices, so for them the flag has no effect.
dxf::Polyline Square(double size) {
  dxf::Polyline square;
  square.closed = true;
  // The first element spells out std::pair so that the list has a type; the bare braces after it
  // are converted to that type.
  for (auto [x, y] : {std::pair{0.0, 0.0}, {size, 0.0}, {size, size}, {0.0, size}})
    square.vertices.push_back({x, y});
  return square;
}

class PictureKinds : public ::testing::TestWithParam<KindCase> {};

// Draws the one entity, decodes the PNG and probes it at the listed points. An empty list simply
// contributes no check.
TEST_P(PictureKinds, IsDrawnWhereTheDrawingPutsIt) {
  const auto& c = GetParam();
  const render::Picture picture(WithRed(c.make(), {Pin()}, c.extrusion), {},
                                {"kinds.sym", "symbol", "Kinds"}, kSize);
  // The probes read the encoded and decoded image, so the PNG output is tested along with the
  // drawing.
  const Raster raster = DecodePng(picture.Png());
  ASSERT_EQ(raster.width, kSize);
  // The mapping comes from the picture itself, so a probe stays on the entity whatever scale was
  // chosen to fit it.
  const auto& at = picture.Where();
  for (const auto& s : c.inked)
    EXPECT_TRUE(InkNear(raster, at.PixelX(s.x), at.PixelY(s.y), kRed))
        << "nothing drawn at " << s.x << "," << s.y;
  for (const auto& s : c.blank)
    EXPECT_TRUE(BlankNear(raster, at.PixelX(s.x), at.PixelY(s.y), 2))
        << "drawn at " << s.x << "," << s.y;
}

// The values of a case stand in the order name, maker, inked points, blank points and optional
// extrusion. The name also becomes the test's name, so it must be unique here and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PictureKinds,
    ::testing::Values(
        KindCase{"Line",
                 [] {
                   // The slope is 1, so the midpoint is (20, 10); the blank point (20, 18) lies
                   // straight above it by 8 units.
                   return dxf::Line{{10, 0, 0}, {30, 20, 0}};
                 },
                 {{20, 10}},
                 {{20, 18}}},
        KindCase{"Arc",
                 [] {
                   // Angles are in degrees, and 20 * cos 45 = 14.142 gives the middle of the arc.
                   // The blank point (10, 10) is the middle of the chord from (20, 0) to (0, 20),
                   // so a chord or a filled segment would fail.
                   return dxf::Arc{{0, 0, 0}, 20, 0, 90};
                 },
                 {{14.142, 14.142}, {20, 0}, {0, 20}},
                 {{10, 10}}},
        KindCase{"ArcThroughZeroDegrees",
                 [] {
                   // The end angle is smaller than the start, so the sweep is 270 to 360 and on to
                   // 45, 135 degrees in all. Going the other way round would miss (20, 0) and the
                   // point at 315 degrees, (14.142, -14.142).
                   return dxf::Arc{{0, 0, 0}, 20, 270, 45};
                 },
                 {{20, 0}, {0, -20}, {14.142, -14.142}},
                 {{10, -5}}},
        KindCase{"Circle",
                 [] {
                   // The inked points are the right and bottom of the outline; the blank centre
                   // shows that the circle is not filled.
                   return dxf::Circle{{20, 20, 0}, 10};
                 },
                 {{30, 20}, {20, 10}},
                 {{20, 20}}},
        KindCase{"MirroredCircle",
                 [] {
                   // Drawn in its object coordinates: x runs the other way.
                   return dxf::Circle{{20, 0, 0}, 5};
                 },
                 {{-25, 0}},
                 {{20, 0}},
                 {0, 0, -1}},
        KindCase{"Ellipse",
                 [] {
                   dxf::Ellipse e;
                   e.center = {20, 10, 0};
                   // The major axis is a vector from the centre, not an end point: 20 to the right
                   // of (20, 10) is (40, 10). The ratio 0.5 makes the minor half-axis 10, which
                   // puts the top at (20, 20).
                   e.majorAxis = {20, 0, 0};
                   e.ratio = 0.5;
                   return e;
                 },
                 {{40, 10}, {20, 20}, {0, 10}},
                 {{20, 10}}},
        KindCase{"HalfEllipse",
                 [] {
                   dxf::Ellipse e;
                   e.center = {0, 0, 0};
                   // The major axis points up, and the minor axis is that vector turned a quarter
                   // counter-clockwise and halved, so (-10, 0).
                   e.majorAxis = {0, 20, 0};
                   e.ratio = 0.5;
                   // Parameters are in radians and count from the major axis: 0 is (0, 20), a
                   // quarter turn is (-10, 0) and pi is (0, -20). Only the left half is drawn, so
                   // (10, 0) stays blank.
                   e.startParam = 0;
                   e.endParam = 3.14159265358979;
                   return e;
                 },
                 {{0, 20}, {-10, 0}},
                 {{10, 0}}},
        KindCase{"PolylineWithBulges",
                 [] {
                   dxf::Polyline p;
                   // The third value is the bulge, the tangent of a quarter of the arc's angle, so
                   // 1 and -1 are half circles. A positive bulge turns counter-clockwise: from (0,
                   // 0) to (20, 0) it passes below through (10, -10), and the negative one passes
                   // above through (30, 10). The blank (10, 0) lies on the chord, which must not
                   // be drawn.
                   p.vertices = {{0, 0, 1}, {20, 0, -1}, {40, 0, 0}};
                   return p;
                 },
                 {{10, -10}, {30, 10}},
                 {{10, 10}, {30, -10}, {10, 0}}},
        KindCase{"WidePolyline",
                 [] {
                   dxf::Polyline p;
                   // The last two values of the first vertex are the start and end width, 0 and 8.
                   // At x = 38 the width is 7.6, so 3.5 either side of the axis is covered; at x =
                   // 2 it is 0.4, so (2, 3) is blank.
                   p.vertices = {{0, 0, 0, 0, 8}, {40, 0}};
                   return p;
                 },
                 {{38, 3.5}, {38, -3.5}, {20, 0}},
                 {{2, 3}, {20, 6}}},
        KindCase{"ConstantWidthPolyline",
                 [] {
                   dxf::Polyline p;
                   p.vertices = {{0, 0}, {40, 0}};
                   // Half of the width lies on either side of the axis, so ink reaches 3 up and 3
                   // down: 2.5 is covered and 8 is not.
                   p.constantWidth = 6;
                   return p;
                 },
                 {{20, 2.5}, {20, -2.5}},
                 {{20, 8}}},
        KindCase{"SplineByControlPoints",
                 [] {
                   dxf::Spline s;
                   s.degree = 2;
                   // The curve is pulled towards the middle control point without reaching it. At
                   // its half-way parameter y is 0.5 * 40 = 20, hence ink at (30, 20) and none at
                   // (30, 40).
                   s.controlPoints = {{10, 0, 0}, {30, 40, 0}, {50, 0, 0}};
                   // Three control points of degree 2 need 3 + 2 + 1 = 6 knots. Repeating the end
                   // knots three times makes the curve start and end on the outer control points.
                   s.knots = {0, 0, 0, 1, 1, 1};
                   return s;
                 },
                 {{30, 20}, {10, 0}, {50, 0}},
                 {{30, 40}, {30, 10}}},
        KindCase{"RationalSpline",
                 [] {
                   // A quarter circle of radius 20 as a rational quadratic.
                   dxf::Spline s;
                   s.degree = 2;
                   s.controlPoints = {{20, 0, 0}, {20, 20, 0}, {0, 20, 0}};
                   // The middle weight makes the curve a true circle: half-way, x is (5 + 7.071) /
                   // 0.8536 = 14.142. With the weights ignored it would be 15.
                   s.weights = {1, std::sqrt(0.5), 1};
                   s.knots = {0, 0, 0, 1, 1, 1};
                   return s;
                 },
                 {{14.142, 14.142}},
                 {{17, 17}}},
        KindCase{"SplineByFitPoints",
                 [] {
                   dxf::Spline s;
                   // Only fit points are given, with no control points or knots, so the curve has
                   // to be derived from them and pass through (20, 20). The blank (20, 0) lies on
                   // the straight line between the ends.
                   s.fitPoints = {{0, 0, 0}, {20, 20, 0}, {40, 0, 0}};
                   return s;
                 },
                 {{20, 20}},
                 {{20, 0}}},
        KindCase{"Solid",
                 [] {
                   dxf::Solid s;
                   s.corners[0] = {0, 0, 0};
                   s.corners[1] = {20, 0, 0};
                   // A DXF solid stores its last two corners crosswise, so the outline has to be
                   // walked as corners 0, 1, 3, 2 to give the square.
                   s.corners[2] = {0, 20, 0};
                   s.corners[3] = {20, 20, 0};
                   return s;
                 },
                 // Drawn in the wrong corner order it would be a bow tie, pinched here.
                 {{10, 10}, {2, 10}, {18, 10}},
                 {}},
        KindCase{
            "SolidHatchWithIsland",
            [] {
              // The island lies wholly inside the outer path, so its area is left out of the fill:
              // (5, 5) is inside one boundary and inked, (20, 20) is inside both and blank.
              dxf::Hatch h;
              dxf::HatchPath outer, island;
              // In DXF the value 2 marks a boundary given as a polyline; HatchByEdges leaves the
              // flags alone and fills the edge list instead.
              outer.flags = 2;
              outer.polyline = Square(40).vertices;
              island.flags = 2;
              for (auto [x, y] : {std::pair{10.0, 10.0}, {30.0, 10.0}, {30.0, 30.0}, {10.0, 30.0}})
                island.polyline.push_back({x, y});
              h.paths = {outer, island};
              return h;
            },
            {{5, 5}, {35, 35}, {5, 35}},
            {{20, 20}}},
        KindCase{"HatchByEdges",
                 [] {
                   // A half disc: a line and a counter-clockwise arc.
                   dxf::Hatch h;
                   dxf::HatchPath path;
                   dxf::HatchEdge line, arc;
                   // The edges join end to end: the line ends at (20, 0), where the arc starts at
                   // 0 degrees, and the arc ends at 180 degrees on the line's start (-20, 0). An
                   // arc taken the other way round would fill (0, -10).
                   line.start = {-20, 0, 0};
                   line.end = {20, 0, 0};
                   arc.kind = dxf::HatchEdge::Kind::Arc;
                   arc.center = {0, 0, 0};
                   arc.radius = 20;
                   arc.startAngle = 0;
                   arc.endAngle = 180;
                   path.edges = {line, arc};
                   h.paths = {path};
                   return h;
                 },
                 {{0, 10}, {-10, 5}},
                 {{0, -10}}},
        KindCase{"PatternHatch",
                 [] {
                   dxf::Hatch h;
                   // Where the pattern's lines fall is not pinned down, so no inked point is
                   // listed; the case checks that a point 5 units left of the square stays blank.
                   h.pattern = "ANSI31";
                   h.solidFill = false;
                   dxf::HatchPath path;
                   path.flags = 2;
                   path.polyline = Square(40).vertices;
                   h.paths = {path};
                   return h;
                 },
                 {},
                 {{-5, 20}}},
        KindCase{"Point",
                 [] {
                   // A point has no extent of its own, so this checks that a mark appears at its
                   // position.
                   return dxf::Point{{30, 30, 0}};
                 },
                 {{30, 30}},
                 {{15, 15}}},
        KindCase{"InsertScaledAndTurned",
                 [] {
                   dxf::Insert i;
                   i.block = "PIN";
                   // Scale comes first, then rotation, then the shift: the line's end (10, 0)
                   // becomes (20, 0), then (0, 20), then (20, 40). The probe (20, 39) is just
                   // short of it, and (30, 20) would be inked if the rotation were lost.
                   i.insert = {20, 20, 0};
                   i.rotation = 90;
                   i.scale = {2, 2, 1};
                   return i;
                 },
                 // The block's line (0,0)-(10,0) runs up from the insertion point.
                 {{20, 30}, {20, 39}},
                 {{30, 20}}},
        KindCase{"InsertArray",
                 [] {
                   dxf::Insert i;
                   i.block = "PIN";
                   // The copies start at (0, 0), (20, 0), (0, 10) and (20, 10), each 10 long, and
                   // are probed at their middles. The blank (15, 5) lies in the gap between the
                   // columns and between the rows.
                   i.columns = 2;
                   i.rows = 2;
                   i.columnSpacing = 20;
                   i.rowSpacing = 10;
                   return i;
                 },
                 {{5, 0}, {25, 0}, {5, 10}, {25, 10}},
                 {{15, 5}}}),
    [](const auto& info) { return info.param.name; });

// The limits are those of the ink, not of the advance widths, so a left-aligned text starts at kIn
// rather than at 0.
struct TextCase {
  std::string name;
  std::function<dxf::EntityData()> make;
  double minX, maxX, minY, maxY;  // where its ink lies in the drawing
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

// Builds a text of four capital H, whose straight stems give sharp limits on all sides.
dxf::Text Hs(double x, double y, int halign = 0, int valign = 0) {
  dxf::Text t;
  t.text = "HHHH";
  t.height = 10;
  t.insert = {x, y, 0};
  t.halign = halign;
  t.valign = valign;
  // Once either alignment is not 0, DXF places the text by its alignment point. The Fit and
  // AlignedScalesTheHeight cases then overwrite this with a second point of their own.
  if (halign || valign) t.align = t.insert;
  return t;
}

// The insertion point keeps its default. CR LF has to count as one break: the second baseline lies
// 50/3 below the first, so the block is 10 + 50/3 = 26.67 high, and a second break would make it
// taller.
dxf::MText TwoLines(int attachment) {
  dxf::MText m;
  m.height = 10;
  m.attachment = attachment;
  m.plainText = "HH\r\nHH";
  return m;
}

class PictureTexts : public ::testing::TestWithParam<TextCase> {};

// The texts' ink, read back from the pixels into drawing units: the capital H runs
// from the baseline to the text height, so its box is the text's box.
TEST_P(PictureTexts, StandWhereTheirHeightRotationAndAlignmentPutThem) {
  const auto& c = GetParam();
  const render::Picture picture(WithRed(c.make()), {}, {"t.sym", "symbol", ""}, kSize);
  const Raster raster = DecodePng(picture.Png());
  const auto& at = picture.Where();
  // The limits start inside out, so the first inked pixel sets all four. A picture without red ink
  // keeps them at 1e9 and -1e9 and fails the comparisons.
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (int y = 0; y < raster.height; ++y) {
    for (int x = 0; x < raster.width; ++x) {
      if (!IsInk(raster.At(x, y), kRed)) continue;
      // Adding 0.5 takes the pixel's centre, and y is flipped because rows count downwards while
      // drawing y grows upwards. With originY 100 and scale 5, row 89 gives (100 - 89 - 0.5) / 5 =
      // 2.1.
      const double wx = (x + 0.5 - at.originX) / at.scale, wy = (at.originY - y - 0.5) / at.scale;
      minX = std::min(minX, wx), maxX = std::max(maxX, wx);
      minY = std::min(minY, wy), maxY = std::max(maxY, wy);
    }
  }
  // A fixed allowance in drawing units plus the width of two pixels, so a small scale loosens the
  // check: at scale 8 it is 0.6 + 0.25 = 0.85.
  const double tolerance = 0.6 + 2 / at.scale;
  EXPECT_NEAR(minX, c.minX, tolerance);
  EXPECT_NEAR(maxX, c.maxX, tolerance);
  EXPECT_NEAR(minY, c.minY, tolerance);
  EXPECT_NEAR(maxY, c.maxY, tolerance);
}

// DejaVu Sans at height 10: an H advances 10.32, its stems stand 1.35 inside that.
constexpr double kH = 10.32, kIn = 1.35, kHHHH = 4 * kH;

// The expected limits follow from the H metrics: LeftOnBaseline runs from 1.35 to 41.28 - 1.35 =
// 39.93, and RightAligned at 50 from 10.07 to 48.65.
INSTANTIATE_TEST_SUITE_P(
    Texts, PictureTexts,
    ::testing::Values(
        TextCase{"LeftOnBaseline", [] { return Hs(0, 0); }, kIn, kHHHH - kIn, 0, 10},
        TextCase{"Turned90",
                 [] {
                   auto t = Hs(0, 0);
                   // A quarter turn counter-clockwise sends the reading direction up and the
                   // letters' tops to the left, so the height covers x from -10 to 0.
                   t.rotation = 90;
                   return t;
                 },
                 -10, 0, kIn, kHHHH - kIn},
        TextCase{"WidthFactorTwo",
                 [] {
                   auto t = Hs(0, 0);
                   // Only the horizontal measures double, the side gap included: ink runs from 2.7
                   // to 79.86 while the height stays 10.
                   t.widthFactor = 2;
                   return t;
                 },
                 2 * kIn, 2 * (kHHHH - kIn), 0, 10},
        TextCase{"RightAligned", [] { return Hs(50, 0, 2); }, 50 - kHHHH + kIn, 50 - kIn, 0, 10},
        TextCase{"MiddleCentre", [] { return Hs(30, 30, 1, 2); }, 30 - kHHHH / 2 + kIn,
                 30 + kHHHH / 2 - kIn, 25, 35},
        TextCase{"Middle", [] { return Hs(30, 30, 4); }, 30 - kHHHH / 2 + kIn, 30 + kHHHH / 2 - kIn,
                 25, 35},
        TextCase{"TopLeft", [] { return Hs(0, 30, 0, 3); }, kIn, kHHHH - kIn, 20, 30},
        TextCase{"Fit",
                 [] {
                   auto t = Hs(0, 0, 5);
                   // Fit stretches the width alone to span both points: 60 / 41.28 = 1.453, so the
                   // side gap grows to 1.96 and the height stays 10.
                   t.align = dxf::Vec3{60, 0, 0};
                   return t;
                 },
                 kIn * 60 / kHHHH, 60 - kIn * 60 / kHHHH, 0, 10},
        TextCase{"AlignedScalesTheHeight",
                 [] {
                   auto t = Hs(0, 0, 3);
                   // Unlike Fit, this scales the height by the same factor of 2. The text is 20
                   // high and, as it runs upwards, covers x from -20 to 0.
                   t.align = dxf::Vec3{0, 2 * kHHHH, 0};  // up, twice the natural length
                   return t;
                 },
                 -20, 0, 2 * kIn, 2 * (kHHHH - kIn)},
        TextCase{"MTextTopLeft", [] { return TwoLines(1); }, kIn, 2 * kH - kIn, -10 - 50.0 / 3, 0},
        TextCase{"MTextBottomRight", [] { return TwoLines(9); }, -2 * kH + kIn, -kIn, 0,
                 10 + 50.0 / 3},
        TextCase{"MTextAlongItsDirection",
                 [] {
                   auto m = TwoLines(1);
                   // The direction takes the place of a rotation. Text running up puts its
                   // following lines to the right, so the 26.67 of height lies on positive x.
                   m.xDirection = dxf::Vec3{0, 1, 0};
                   return m;
                 },
                 0, 10 + 50.0 / 3, kIn, 2 * kH - kIn}),
    [](const auto& info) { return info.param.name; });

// The block's two lines lie 5 units apart, so the inherited colour and the line's own colour can
// be probed separately.
TEST(PictureBlocks, ABlockIsDrawnInTheInsertsColourWhereItSaysByBlock) {
  dxf::Block pin;
  pin.name = "PIN";
  dxf::Entity line;
  line.common.color = 0;  // BYBLOCK
  line.data = dxf::Line{{0, 0, 0}, {10, 0, 0}};
  dxf::Entity own;
  // Index 5 is blue and must survive the red of the insert.
  own.common.color = 5;
  own.data = dxf::Line{{0, 5, 0}, {10, 5, 0}};
  pin.entities = {line, own};
  dxf::Insert insert;
  insert.block = "PIN";
  const auto drawing = WithRed(insert, {pin});
  const render::Picture picture(drawing, {}, {"b.sym", "symbol", ""}, kSize);
  const Raster raster = DecodePng(picture.Png());
  const auto& at = picture.Where();
  EXPECT_TRUE(InkNear(raster, at.PixelX(5), at.PixelY(0), kRed));
  EXPECT_TRUE(InkNear(raster, at.PixelX(5), at.PixelY(5), {0, 0, 255}));
}

// The test can only reach its check if the nesting is cut off; endless recursion would never
// deliver a picture.
TEST(PictureBlocks, ABlockThatInsertsItselfIsDrawnToADepthAndEnds) {
  dxf::Block loop;
  loop.name = "LOOP";
  dxf::Entity line;
  line.data = dxf::Line{{0, 0, 0}, {10, 0, 0}};
  dxf::Entity self;
  dxf::Insert again;
  again.block = "LOOP";
  // The shift of 1 tells the levels apart: the outer insert draws at y = 0 and each nested one a
  // unit higher. Ink at (5, 3) thus needs three levels below the first.
  again.insert = {0, 1, 0};
  self.data = again;
  loop.entities = {line, self};
  dxf::Insert insert;
  insert.block = "LOOP";
  const render::Picture picture(WithRed(insert, {loop}), {}, {"l.sym", "symbol", ""}, kSize);
  const Raster raster = DecodePng(picture.Png());
  EXPECT_TRUE(InkNear(raster, picture.Where().PixelX(5), picture.Where().PixelY(3), kRed));
}

}  // namespace
