/*
 * Checks how ProcessParts sorts the selection into primitives and part-name boxes by layer and
 * type, and how it works out the extent of the primitives. Tests draw and select first; Run then
 * hands the form the counts, the lists and the four extent values, all of which it updates in
 * place. Faults set on single objects show what is left out and reported. Min and Max of the form
 * are checked directly as well.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "support/AnalysisTestHost.h"

using symbol_extract::DrawingObjects;

namespace {

using test_support::DrawingHost;
using test_support::ScriptedForm;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Compares exactly, without a tolerance, so the cases use values such as 0.5 and 4.25 that a
// double holds without rounding. The stream operator lets GoogleTest print the box when a check
// fails.
struct Extent {
  double xmin, ymin, xmax, ymax;
  friend bool operator==(const Extent&, const Extent&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Extent& e) {
    return out << "(" << e.xmin << ", " << e.ymin << ")-(" << e.xmax << ", " << e.ymax << ")";
  }
};

class ProcessPartsTest : public ::testing::Test {
 protected:
  // Runs ProcessParts as the analysis calls it, with the extent starting at `start`.
  void Run(Extent start = {0, 0, 0, 0}) {
    // The start values matter: without any primitive they come back unchanged.
    extent_ = start;
    form_.ProcessParts(primitiveCount_, primitives_, partNameCount_, partNameBoxes_, extent_.xmin,
                       extent_.ymin, extent_.xmax, extent_.ymax);
    // The counts travel separately from the lists, so each call checks that the two still agree.
    ASSERT_EQ(static_cast<std::size_t>(primitiveCount_), primitives_.size());
    ASSERT_EQ(static_cast<std::size_t>(partNameCount_), partNameBoxes_.size());
  }

  DrawingHost drawing_;
  ScriptedForm form_{drawing_};
  engine::Builder& build_ = drawing_.Build();
  std::int32_t primitiveCount_ = 0;
  std::int32_t partNameCount_ = 0;
  DrawingObjects primitives_;
  DrawingObjects partNameBoxes_;
  Extent extent_{};
};

TEST_F(ProcessPartsTest, SortsObjectsByLayerExactly) {
  // The layer is looked at first. On PART-NAMES a text becomes a name box, while the line and the
  // point go to neither list; CLASS, EXTENT and POINTS are left out altogether. Anything else is a
  // primitive, including the layers "points" and "PART-NAMES " with its trailing blank, since
  // names must match exactly.
  auto partName = build_.Text(u"PART-NAMES", u"P1", 0, 0);
  build_.Line(u"PART-NAMES", 0, 0, 5, 5);
  build_.Point(u"PART-NAMES", 1, 1);
  build_.Text(u"CLASS", u"Resistor", 0, 50);
  build_.Line(u"EXTENT", -10, -10, 10, 10);
  build_.Point(u"POINTS", 0, 0);
  auto text = build_.Text(u"SYMBOL", u"R", 1, 1);
  auto lowerPoints = build_.Point(u"points", 3, 3);
  auto trailingBlank = build_.Line(u"PART-NAMES ", 0, 0, 1, 1);
  auto group = build_.Group({build_.Circle(u"SYMBOL", 0, 0, 1)});
  auto secondName = build_.Text(u"PART-NAMES", u"P2", 9, 9);
  drawing_.SelectAll();

  Run();

  EXPECT_THAT(primitives_, ElementsAre(text, lowerPoints, trailingBlank, group));
  EXPECT_THAT(partNameBoxes_, ElementsAre(partName, secondName));
  EXPECT_THAT(drawing_.ReportedProcedures(), IsEmpty());
}

struct ExtentCase {
  const char* name;
  std::vector<Extent> lines;  // each line from its low corner to its high corner
  Extent expected;
};

class ExtentTest : public ProcessPartsTest, public ::testing::WithParamInterface<ExtentCase> {};

TEST_P(ExtentTest, IsTheBoxOfAllPrimitiveRanges) {
  for (const Extent& l : GetParam().lines) build_.Line(u"SYMBOL", l.xmin, l.ymin, l.xmax, l.ymax);
  drawing_.SelectAll();
  // A start that is not zero shows whether it leaks into the result. For the single line up to (3,
  // 4.25), mixing it in would give 7 and 8 as the upper limits.
  Run({5, 6, 7, 8});
  EXPECT_EQ(extent_, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Extents, ExtentTest,
    ::testing::Values(
        ExtentCase{"NoPrimitiveLeavesTheCallersValues", {}, {5, 6, 7, 8}},
        ExtentCase{"OnePrimitiveIsItsOwnRange", {{-1.5, 2, 3, 4.25}}, {-1.5, 2, 3, 4.25}},
        ExtentCase{"TwoPrimitives", {{0, 0, 1, 1}, {-2, 0.5, 0.5, 3}}, {-2, 0, 1, 3}},
        ExtentCase{"FarAway", {{100, 100, 101, 101}, {1, 1, 2, 2}}, {1, 1, 101, 101}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProcessPartsTest, LeavesOutAWholeObjectWhoseRangeFails) {
  // Its range would stretch the extent to 50 on each side, so the expected box also shows that
  // nothing of the failed object was used.
  auto failing = build_.Line(u"SYMBOL", -50, -50, 50, 50);
  auto next = build_.Line(u"SYMBOL", 0, 0, 1, 2);
  drawing_.Faults().Fail(failing, u"Range");
  drawing_.SelectAll();

  Run();

  EXPECT_THAT(primitives_, ElementsAre(next));
  EXPECT_EQ(extent_, (Extent{0, 0, 1, 2}));
  EXPECT_THAT(drawing_.ReportedProcedures(), ElementsAre(u"ProcessParts"));
}

TEST_F(ProcessPartsTest, LeavesOutObjectsWhoseLayerOrTypeFails) {
  auto noLayer = build_.Line(u"SYMBOL", 0, 0, 1, 1);
  // A part-name text without a readable type ends up in neither list; it does not fall back to
  // being a primitive.
  auto noType = build_.Text(u"PART-NAMES", u"P1", 0, 0);
  auto kept = build_.Text(u"PART-NAMES", u"P2", 0, 0);
  drawing_.Faults().Fail(noLayer, u"Layer");
  drawing_.Faults().Fail(noType, u"Type");
  drawing_.SelectAll();

  Run();

  EXPECT_THAT(primitives_, IsEmpty());
  EXPECT_THAT(partNameBoxes_, ElementsAre(kept));
  EXPECT_THAT(drawing_.ReportedProcedures(), ElementsAre(u"ProcessParts", u"ProcessParts"));
}

// In both cases a and b are equal in value and differ in sign, so the two flags are simply the
// sign of b.
struct TieCase {
  double a, b;
  bool minNegative, maxNegative;  // sign of the zero each returns
};

class MinMaxTest : public ProcessPartsTest, public ::testing::WithParamInterface<TieCase> {};

// Zeros of opposite sign compare equal, so the sign of the result shows which argument
// came back: on a tie both give b.
TEST_P(MinMaxTest, GiveBOnATie) {
  // std::min and std::max return their first argument on a tie, so putting them in place of Min
  // and Max would fail here. For a = 0.0 and b = -0.0 both results must be -0.0.
  double a = GetParam().a, b = GetParam().b;
  EXPECT_EQ(std::signbit(form_.Min(a, b)), GetParam().minNegative);
  EXPECT_EQ(std::signbit(form_.Max(a, b)), GetParam().maxNegative);
  EXPECT_EQ(a, GetParam().a);
  EXPECT_EQ(b, GetParam().b);
}

INSTANTIATE_TEST_SUITE_P(Ties, MinMaxTest,
                         ::testing::Values(TieCase{0.0, -0.0, true, true},
                                           TieCase{-0.0, 0.0, false, false}),
                         [](const testing::TestParamInfo<TieCase>& info) {
                           return std::signbit(info.param.b) ? "NegativeZeroSecond"
                                                             : "PositiveZeroSecond";
                         });

// Each pair is passed both ways round, so a result that depends on the position of the arguments
// is caught.
TEST_F(ProcessPartsTest, MinAndMaxPickTheSmallerAndTheLarger) {
  double low = -2, high = 3;
  EXPECT_EQ(form_.Min(low, high), -2);
  EXPECT_EQ(form_.Min(high, low), -2);
  EXPECT_EQ(form_.Max(low, high), 3);
  EXPECT_EQ(form_.Max(high, low), 3);
}

}  // namespace
