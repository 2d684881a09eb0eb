// limner show --png/--svg on a symbol file the program wrote: what the picture shows.
#include <gtest/gtest.h>

#include <cmath>

#include "cli/SymbolPicture.h"
#include "engine/dxf/DxfReader.h"
#include "engine/dxf/DxfWriter.h"
#include "support/LimnerRun.h"
#include "support/Pictures.h"

namespace {

// Endpoints are already mapped through a Placement, so distances measured against a Segment are
// pixel distances and scale with the picture size.
struct Segment {
  double x1, y1, x2, y2;  // in pixels
};

// Projects the point onto the segment's line as a fraction t, clamps t so the foot stays between
// the ends, and measures to that foot. For a segment from (0,0) to (10,0) and the point (13,4), t
// is 1.3, clamped to 1, and the distance is hypot(3, 4) = 5.
double DistanceToSegment(double x, double y, const Segment& s) {
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  const double length2 = dx * dx + dy * dy;
  // A segment of zero length would divide by zero here; t = 0 measures to its start point instead.
  const double t =
      length2 > 0 ? std::clamp(((x - s.x1) * dx + (y - s.y1) * dy) / length2, 0.0, 1.0) : 0;
  return std::hypot(x - (s.x1 + t * dx), y - (s.y1 + t * dy));
}

// Every test gets a fresh sandbox holding a symbol extracted by the program itself. The fixture
// also reads that symbol back, so expected pixel positions come from the same file that the show
// command is given.
class ShowPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    dxf::WriteFile(ValveDrawing(), (box.Folder() / "valve.dxf").string());
    const auto run =
        box.Run({"extract", "valve.dxf", "--batch", "--choose", "symbol", "-o", "valve.sym"});
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to draw a
    // symbol that was never written.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    symbol = dxf::ReadFile((box.Folder() / "valve.sym").string());
    summary = cli::Summarize("valve.sym", symbol);
    ASSERT_EQ(summary.connectorParts.size(), 2u);
  }

  // Asks the program's own picture code where things land instead of repeating its scaling here.
  // The size must match the --size given to the run, or the pixels looked up belong to another
  // layout.
  render::Placement Placement(int size) const {
    return cli::PictureOf(summary, symbol, size)->Where();
  }

  // The parts' segments in pixels: both parts are lines.
  std::vector<Segment> PartSegments(const render::Placement& at) const {
    std::vector<Segment> segments;
    for (const auto& part : summary.connectorParts) {
      const auto& p = part.points;
      segments.push_back(
          {at.PixelX(p[0].x), at.PixelY(p[0].y), at.PixelX(p[1].x), at.PixelY(p[1].y)});
    }
    return segments;
  }

  LimnerSandbox box;
  dxf::Drawing symbol;
  cli::SymbolSummary summary;
};

class ShowPictureSizes : public ShowPicture, public ::testing::WithParamInterface<int> {};

TEST_P(ShowPictureSizes, ThePngShowsTheDatumThePartsAndTheGeometryWhereTheyAre) {
  const int size = GetParam();
  const auto run =
      box.Run({"show", "valve.sym", "--png", "valve.png", "--size", std::to_string(size)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Raster picture = DecodePng(ReadFileBytes(box.Folder() / "valve.png"));
  ASSERT_EQ(picture.width, size);
  ASSERT_EQ(picture.height, size);
  const render::Placement at = Placement(size);

  // The datum sits at a corner of the symbol, well away from the picture's middle,
  // and its cross is drawn there.
  EXPECT_GT(std::hypot(at.originX - size / 2.0, at.originY - size / 2.0), size / 5.0);
  // The cast drops the fraction, which picks the pixel containing the datum, and that pixel must
  // match the colour exactly.
  EXPECT_EQ(picture.At(int(at.originX), int(at.originY)), render::kDatumColour);

  // Each part is drawn in the highlight colour, and nothing far from a part is.
  const auto segments = PartSegments(at);
  for (const auto& s : segments)
    EXPECT_TRUE(InkNear(picture, (s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2, render::kPartColour));
  // Counts highlighted pixels so that the scan below can't pass merely because it found none to
  // check.
  int highlighted = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (!IsInk(picture.At(x, y), render::kPartColour)) continue;
      ++highlighted;
      // Larger than any distance inside these pictures, so the first segment replaces it; with no
      // segments it stays and fails the assertion.
      double nearest = 1e9;
      // A pixel needs to be near just one part, hence the minimum over both. The allowance grows
      // with the picture but keeps a fixed share: 21.6 pixels at size 96 and 112 at size 1000.
      for (const auto& s : segments) nearest = std::min(nearest, DistanceToSegment(x, y, s));
      // Near enough for the part's line and its name beside it.
      ASSERT_LT(nearest, size / 10.0 + 12) << "highlight at " << x << "," << y;
    }
  }
  EXPECT_GT(highlighted, 0);

  // The body is in the drawing's colour (layer SYMBOL: 7, black on white), its
  // inside is blank, and the geometry fills the picture but for the margin.
  EXPECT_TRUE(InkNear(picture, at.PixelX(25), at.PixelY(10), {0, 0, 0}));
  EXPECT_TRUE(InkNear(picture, at.PixelX(10), at.PixelY(25), {0, 0, 0}));
  EXPECT_TRUE(BlankNear(picture, at.PixelX(20), at.PixelY(20), 2));
  // The drawing spans 75 by 55 units and the scale is the same both ways, so only the longer side
  // can fill the square. At size 300, passing 0.75 takes a scale above 3 pixels per unit, since 75
  // * 3 = 225.
  const double width = at.scale * (75 - 0), height = at.scale * (55 - 0);
  EXPECT_GT(std::max(width / size, height / size), 0.75);
  EXPECT_GE(at.PixelX(0), 0);
  EXPECT_LE(at.PixelX(65), size);
  EXPECT_GE(at.PixelY(45), 0);
}

// Each size repeats the whole extraction and drawing, and is reported under a name such as px96.
INSTANTIATE_TEST_SUITE_P(Sizes, ShowPictureSizes, ::testing::Values(96, 300, 512, 1000),
                         [](const auto& info) { return "px" + std::to_string(info.param); });

TEST_F(ShowPicture, TheSvgIsXmlWithTheCaptionAndDrawsThePictureThePngDraws) {
  const auto run = box.Run({"show", "valve.sym", "--svg", "valve.svg", "--size", "400"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Malformed XML, or a missing title or desc, raises in the script and gives a non-zero exit, so
  // it fails at the exit code before the text is compared.
  const auto xml = RunPython(R"(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ns = "{http://www.w3.org/2000/svg}"
print(root.tag == ns + "svg", root.get("width"), root.get("height"))
print(root.find(ns + "title").text)
print(root.find(ns + "desc").text)
)",
                             {(box.Folder() / "valve.svg").string()});
  ASSERT_EQ(xml.exitCode, 0) << xml.err;
  EXPECT_EQ(xml.out,
            "True 400px 400px\n"
            "valve.sym \u00b7 symbol \u00b7 Valve\n"
            "connector parts: \"IN\", \"OUT\"\n");

  // Drawn by another renderer, the SVG shows the same datum and parts.
  const auto raster = RunPython(R"(
import subprocess, sys
sys.stdout.buffer.write(subprocess.run(["rsvg-convert", "-w", "400", "-h", "400", "-b", "white", sys.argv[1]],
                                       check=True, capture_output=True).stdout)
)",
                                {(box.Folder() / "valve.svg").string()});
  // check=True turns a failed conversion into a failed script, so this stops before an empty or
  // partial image is decoded.
  ASSERT_EQ(raster.exitCode, 0) << raster.err;
  const Raster picture = DecodePng(raster.out);
  ASSERT_EQ(picture.width, 400);
  const render::Placement at = Placement(400);
  EXPECT_TRUE(InkNear(picture, at.originX, at.originY, render::kDatumColour, 0));
  for (const auto& s : PartSegments(at))
    EXPECT_TRUE(InkNear(picture, (s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2, render::kPartColour));
}

TEST_F(ShowPicture, APictureGoesToStandardOutputWithNothingElse) {
  const auto run = box.Run({"show", "valve.sym", "--png", "-", "--size", "64"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Decodes standard output as it came: any message printed ahead of the picture would displace
  // the PNG signature.
  const Raster picture = DecodePng(run.out);
  EXPECT_EQ(picture.width, 64);
  EXPECT_EQ(picture.height, 64);
}

// The exit code separates the kinds of refusal: 2 for arguments that make no sense, 3 for a symbol
// that can't be read, 1 for a picture that can't be written.
struct RefusedShow {
  std::string name;
  std::vector<std::string> arguments;
  int exitCode;
  std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusedShow. Failures then print the case name.
void PrintTo(const RefusedShow& c, std::ostream* out) { *out << c.name; }

class ShowPictureRefused : public ShowPicture, public ::testing::WithParamInterface<RefusedShow> {};

TEST_P(ShowPictureRefused, SaysWhyAndWritesNothing) {
  const auto& c = GetParam();
  const auto run = box.Run(c.arguments);
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty());
  // Only the files from SetUp, the registry and names starting with .std may remain; rfind at
  // position 0 is a prefix test. A leftover p.png fails, and so does a folder "no" created on the
  // way to no/such/p.png.
  for (const auto& entry : std::filesystem::directory_iterator(box.Folder())) {
    const auto name = entry.path().filename().string();
    EXPECT_TRUE(name == "valve.dxf" || name == "valve.sym" || name == "registry.sqlite" ||
                name.rfind(".std", 0) == 0)
        << "left behind: " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShowPictureRefused,
    ::testing::Values(
        RefusedShow{
            "SizeTooSmall", {"show", "valve.sym", "--png", "p.png", "--size", "5"}, 2, "--size"},
        RefusedShow{"SizeNotANumber",
                    {"show", "valve.sym", "--png", "p.png", "--size", "big"},
                    2,
                    "--size"},
        RefusedShow{"BothToStandardOutput",
                    {"show", "valve.sym", "--png", "-", "--svg", "-"},
                    2,
                    "cannot both"},
        RefusedShow{
            "UnreadableSymbol", {"show", "valve.dxf.missing", "--png", "p.png"}, 3, "missing"},
        RefusedShow{
            "FolderMissing", {"show", "valve.sym", "--png", "no/such/p.png"}, 1, "no/such"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
