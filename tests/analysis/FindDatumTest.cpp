/*
 * Checks how FindDatum looks through the selection for the single point on layer POINTS and hands
 * back its coordinates, a message and a success flag. The table runs one drawing per case and
 * compares all four outcomes, starting from a known datum so that both written and untouched
 * coordinates can be told. Two separate tests inject faults: one shows where the walk ends, the
 * other what happens to objects and coordinates that cannot be read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "support/AnalysisTestHost.h"

namespace {

using test_support::DrawingHost;
using test_support::ScriptedForm;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Both messages are compared whole, line breaks included, so a message that was appended to
// another or given twice would fail.
const host::String kNonPoint =
    u"Found geometry other than a single point\r\nrepresenting the datum in the POINTS "
    u"layer.\r\nGeometry ignored";
const host::String kSecondPoint =
    u"More than one point in the POINTS layer detected. POINTS layer geometry ignored";

// The datum starts at (7, 8) so that a datum left unwritten shows.
struct DatumCase {
  const char* name;
  // Draws the objects of the case; the order of the calls matters, since the outcome depends on
  // which object is met first.
  std::function<void(engine::Builder&)> build;
  bool result;
  host::String message;
  double x, y;
};

class FindDatumTest : public ::testing::TestWithParam<DatumCase> {
 protected:
  DrawingHost drawing_;
  ScriptedForm form_{drawing_};
};

TEST_P(FindDatumTest, ReadsThePointOnPoints) {
  GetParam().build(drawing_.Build());
  drawing_.SelectAll();
  double x = 7, y = 8;
  host::String message;

  EXPECT_EQ(form_.FindDatum(x, y, message), GetParam().result);
  EXPECT_EQ(message, GetParam().message);
  EXPECT_EQ(x, GetParam().x);
  EXPECT_EQ(y, GetParam().y);
  // Unwanted geometry is told through the result and the message alone and is not a reported
  // failure.
  EXPECT_THAT(drawing_.ReportedProcedures(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, FindDatumTest,
    ::testing::Values(DatumCase{"NothingOnPoints",
                                [](engine::Builder& b) { b.Line(u"SYMBOL", 0, 0, 1, 1); }, true,
                                u"", 7, 8},
                      DatumCase{"OnePoint", [](engine::Builder& b) { b.Point(u"POINTS", 10, 20); },
                                true, u"", 10, 20},
                      DatumCase{"PointsOnOtherLayersAreNoDatum",
                                [](engine::Builder& b) {
                                  // Neither another layer nor "points" in small letters counts, so
                                  // the datum keeps its 7, 8 and the result is still true.
                                  b.Point(u"SYMBOL", 1, 1);
                                  b.Point(u"points", 2, 2);
                                },
                                true, u"", 7, 8},
                      DatumCase{"TwoPoints",
                                [](engine::Builder& b) {
                                  // The second point makes the result false, but the coordinates
                                  // of the first stay: 10, 20 and not 30, 40.
                                  b.Point(u"POINTS", 10, 20);
                                  b.Point(u"POINTS", 30, 40);
                                },
                                false, kSecondPoint, 10, 20},
                      DatumCase{"PointAndLine",
                                [](engine::Builder& b) {
                                  // The line spoils the result without undoing the datum already
                                  // read from the point.
                                  b.Point(u"POINTS", 10, 20);
                                  b.Line(u"POINTS", 0, 0, 1, 1);
                                },
                                false, kNonPoint, 10, 20},
                      DatumCase{"SeveralNonPointsGiveTheMessageOnce",
                                [](engine::Builder& b) {
                                  b.Line(u"POINTS", 0, 0, 1, 1);
                                  b.Circle(u"POINTS", 0, 0, 1);
                                },
                                false, kNonPoint, 7, 8},
                      DatumCase{"ASecondPointReplacesTheNonPointMessage",
                                [](engine::Builder& b) {
                                  // The line sets the first message, yet the walk goes on: the
                                  // next point is still taken as datum, and the one after it
                                  // replaces the message.
                                  b.Line(u"POINTS", 0, 0, 1, 1);
                                  b.Point(u"POINTS", 10, 20);
                                  b.Point(u"POINTS", 30, 40);
                                },
                                false, kSecondPoint, 10, 20},
                      DatumCase{"TheWalkEndsAtTheSecondPoint",
                                [](engine::Builder& b) {
                                  // Had the walk gone on to the line, the message about other
                                  // geometry could have taken the place of the one about two
                                  // points.
                                  b.Point(u"POINTS", 10, 20);
                                  b.Point(u"POINTS", 30, 40);
                                  b.Line(u"POINTS", 0, 0, 1, 1);
                                },
                                false, kSecondPoint, 10, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindDatum, LooksAtNothingAfterTheSecondPoint) {
  DrawingHost drawing;
  ScriptedForm form{drawing};
  drawing.Build().Point(u"POINTS", 10, 20);
  drawing.Build().Point(u"POINTS", 30, 40);
  auto after = drawing.Build().Line(u"POINTS", 0, 0, 1, 1);
  // Reading the layer of this line would leave a report, so the empty list at the end shows that
  // the line was not looked at.
  drawing.Faults().Fail(after, u"Layer");
  drawing.SelectAll();
  double x = 0, y = 0;
  host::String message;

  EXPECT_FALSE(form.FindDatum(x, y, message));
  EXPECT_THAT(drawing.ReportedProcedures(), IsEmpty());
}

// One fault costs one value, not the walk. The line's layer cannot be read, so it does not count
// as unwanted geometry and the result stays true; the point's x fails and keeps 7, while y is
// still read as 20. Each fault gives its own report, hence two.
TEST(FindDatum, PassesOverObjectsThatCannotBeReadAndKeepsUnreadCoordinates) {
  DrawingHost drawing;
  ScriptedForm form{drawing};
  auto unreadable = drawing.Build().Line(u"POINTS", 0, 0, 1, 1);
  auto point = drawing.Build().Point(u"POINTS", 10, 20);
  drawing.Faults().Fail(unreadable, u"Layer");
  drawing.Faults().Fail(point, u"x");
  drawing.SelectAll();
  double x = 7, y = 8;
  host::String message;

  EXPECT_TRUE(form.FindDatum(x, y, message));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 20);
  EXPECT_THAT(message, IsEmpty());
  EXPECT_THAT(drawing.ReportedProcedures(), ElementsAre(u"FindDatum", u"FindDatum"));
}

}  // namespace
