/*
 * Draws small layouts in a scripted host drawing, runs the leader-line step over them and checks
 * which pieces received a part name, which message text came back and which procedures reported an
 * error. A test draws through the builder first and then calls RunLeaders, which collects boxes
 * and primitives and passes them to ProcessLeaders; names are read back from an attribute of the
 * piece. Other tests call FindObjectsAtPoint directly to pin down the tolerance of 0.0001, the
 * order of the hits and the way the host's distance call is used.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/AnalysisFakeObject.h"
#include "support/AnalysisTestHost.h"

using symbol_extract::DrawingObjects;

namespace {

using test_support::AttributeValue;
using test_support::DrawingHost;
using test_support::FakeDrawingObject;
using test_support::ScriptedForm;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tests compare whole strings, so the wording, the line breaks and the closing CRLF of these
// messages are all part of the expectation.
const host::String kSeveralBoxes =
    u"More than one PART-NAMES layer text box\r\nfound at the end of a leader line.\r\nOnly the "
    u"first will be used to identify the connector feature.\r\n";
const host::String kNoBox =
    u"Cannot locate a descriptive text box in layer PART-NAMES\r\n at either end of the detected "
    u"leader line.\r\n";

// The name goes in unchanged between the two fixed halves, so a test passes the text of the box
// that the leader was resolved to, for example P1 when P1 and P2 overlap.
host::String NoGeometry(const host::String& name) {
  return u"Part name leader line in layer \r\nPART-NAMES for " + name +
         u"\r\ndoes not succesfully identify any primitives.\r\nLeader line ignored.\r\n";
}

host::String SeveralPieces(const host::String& name) {
  return u"Part name leader line in layer \r\nPART-NAMES for " + name +
         u"\r\nidentifies more than one Piece of geometry.\r\nThe geometry will not be named as a "
         u"connector feature.\r\n";
}

struct Point2 {
  double x, y;
};

struct Box {
  double xmin, ymin, xmax, ymax;
};

// Range writes the four limits through its arguments. The box starts zeroed, so no limit is ever
// read uninitialised.
Box RangeOf(const host::DrawingObjectPtr& object) {
  Box box{};
  object->Range(box.xmin, box.ymin, box.xmax, box.ymax);
  return box;
}

Point2 Centre(const host::DrawingObjectPtr& object) {
  const Box box = RangeOf(object);
  return {(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2};
}

// Reads back the name a leader has given. A missing attribute yields nullopt, which keeps "never
// named" apart from "named with an empty text".
std::optional<host::String> PartNameOf(const host::DrawingObjectPtr& object) {
  const auto tooltip = AttributeValue(object, u"_ConnectPoint", u"Tooltip");
  if (!tooltip) return std::nullopt;
  return tooltip->AsStr();
}

// Each test gets its own drawing and form, so objects, faults and reported procedures do not carry
// over from one test to the next.
class LeadersTest : public ::testing::Test {
 protected:
  struct Run {
    std::int32_t count;
    host::String text;
    host::VBool warning;
  };

  host::DrawingObjectPtr PartName(std::u16string_view text, double x, double y) {
    return build_.Text(u"PART-NAMES", text, x, y);
  }
  // A leader is just a line on the same layer as the part-name texts. The order of the ends
  // matters: when both ends lie on a text box, the one at `from` supplies the name.
  host::DrawingObjectPtr Leader(Point2 from, Point2 to) {
    return build_.Line(u"PART-NAMES", from.x, from.y, to.x, to.y);
  }
  // The leader step as the analysis runs it: the part-name boxes and primitives of the
  // whole drawing, selected.
  Run RunLeaders() {
    drawing_.SelectAll();
    std::int32_t primitiveCount = 0, partNameCount = 0;
    DrawingObjects primitives, boxes;
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    // ProcessParts sorts the selection into the two lists that ProcessLeaders needs. It takes the
    // primitives before the boxes, while ProcessLeaders takes the boxes first. The counts and
    // limits are required arguments that the leader tests do not look at.
    form_.ProcessParts(primitiveCount, primitives, partNameCount, boxes, xmin, ymin, xmax, ymax);
    // Text and warning start out silent, so whatever a test finds in them afterwards was put there
    // by ProcessLeaders.
    Run run{0, u"", host::kFalse};
    run.count = form_.ProcessLeaders(boxes, primitives, run.text, run.warning);
    return run;
  }

  // The drawing must stay declared first: form_ is constructed from it and build_ is a reference
  // obtained from it, and members are initialised in the order of declaration.
  DrawingHost drawing_;
  ScriptedForm form_{drawing_};
  engine::Builder& build_ = drawing_.Build();
};

// Needed because the two types refer to each other: LeaderCase names the fixture in its function
// type, and the fixture takes LeaderCase as its parameter type.
class LeaderCases;

// One layout per case: what the leaders should count, say and name.
struct LeaderCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and hold only
  // letters, digits and underscores.
  const char* name;
  struct Outcome {
    // Counts the leader lines that were found, including those that end up naming nothing.
    std::int32_t count;
    host::String text;
    std::vector<std::pair<host::DrawingObjectPtr, host::String>> named;
    // Pieces that must carry no part name at all after the run.
    std::vector<host::DrawingObjectPtr> unnamed;
  };
  // Runs inside the test body rather than when the table is built, because the objects it creates
  // and returns in the outcome belong to that test's drawing.
  std::function<Outcome(LeaderCases&, engine::Builder&)> layout;
};

// The using declarations make the protected helpers public, since the layout lambdas are not
// members of the fixture and could not call them otherwise.
class LeaderCases : public LeadersTest, public ::testing::WithParamInterface<LeaderCase> {
 public:
  using LeadersTest::Leader;
  using LeadersTest::PartName;
};

TEST_P(LeaderCases, NameWhatTheLeadersPointAt) {
  // The layout has to run before RunLeaders, as it draws the objects that the run then selects.
  const LeaderCase::Outcome expected = GetParam().layout(*this, build_);
  const Run run = RunLeaders();

  EXPECT_EQ(run.count, expected.count);
  EXPECT_EQ(run.text, expected.text);
  // The warning flag is expected exactly when there is message text, so the cases need no separate
  // field for it.
  EXPECT_EQ(run.warning, host::ToVBool(!expected.text.empty()));
  for (const auto& [piece, name] : expected.named) EXPECT_EQ(PartNameOf(piece), name);
  for (const auto& piece : expected.unnamed) EXPECT_EQ(PartNameOf(piece), std::nullopt);
  // Messages to the user are ordinary results here; no layout in the table may lead to a reported
  // procedure.
  EXPECT_THAT(drawing_.ReportedProcedures(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LeaderCases,
    ::testing::Values(LeaderCase{"FirstEndAtTheBox",
                                 [](LeaderCases& t, engine::Builder& b) -> LeaderCase::Outcome {
                                   auto box = t.PartName(u"P1", 0, 0);
                                   auto piece = b.Line(u"SYMBOL", 20, 0, 20, 10);
                                   // The far end (20, 5) lies on the vertical line from (20, 0) to
                                   // (20, 10), so its distance is 0 and the line is the only hit.
                                   t.Leader(Centre(box), {20, 5});
                                   return {1, u"", {{piece, u"P1"}}, {}};
                                 }},
                      LeaderCase{"SecondEndAtTheBox",
                                 [](LeaderCases& t, engine::Builder& b) -> LeaderCase::Outcome {
                                   auto box = t.PartName(u"P1", 0, 0);
                                   auto piece = b.Circle(u"SYMBOL", 30, 5, 5);
                                   // The circle around (30, 5) with radius 5 passes through (25,
                                   // 5). The leader starts at the piece and ends at the box, so
                                   // the box has to be looked for at both ends.
                                   t.Leader({25, 5}, Centre(box));
                                   return {1, u"", {{piece, u"P1"}}, {}};
                                 }},
                      LeaderCase{"NoLineOnPartNames",
                                 [](LeaderCases& t, engine::Builder& b) -> LeaderCase::Outcome {
                                   t.PartName(u"P1", 0, 0);
                                   // Only lines count as leaders: a text, a point and an arc on
                                   // the same layer leave the count at 0 and produce no message.
                                   b.Point(u"PART-NAMES", 1, 1);
                                   b.Arc(u"PART-NAMES", 0, 0, 5, 0, 90);
                                   auto piece = b.Line(u"SYMBOL", 20, 0, 20, 10);
                                   return {0, u"", {}, {piece}};
                                 }},
                      LeaderCase{"LinesOnLayersThatOnlyLookLikePartNames",
                                 [](LeaderCases& t, engine::Builder& b) -> LeaderCase::Outcome {
                                   auto box = t.PartName(u"P1", 0, 0);
                                   auto piece = b.Line(u"SYMBOL", 20, 0, 20, 10);
                                   // The layer name is matched exactly. Neither the lower-case
                                   // spelling nor the one with a trailing blank makes a leader,
                                   // although both lines run from the box towards the piece.
                                   b.Line(u"part-names", Centre(box).x, Centre(box).y, 20, 5);
                                   b.Line(u"PART-NAMES ", Centre(box).x, Centre(box).y, 20, 6);
                                   return {0, u"", {}, {piece}};
                                 }},
                      LeaderCase{"NoTextBoxAtEitherEnd",
                                 [](LeaderCases& t, engine::Builder& b) -> LeaderCase::Outcome {
                                   t.PartName(u"P1", 0, 0);
                                   auto piece = b.Line(u"SYMBOL", 20, 0, 20, 10);
                                   // The second end does touch the piece, but without a text box
                                   // there is no name to give. The leader is still counted.
                                   t.Leader({50, 50}, {20, 5});
                                   return {1, kNoBox, {}, {piece}};
                                 }},
                      LeaderCase{"NothingAtTheFarEnd",
                                 [](LeaderCases& t, engine::Builder& b) -> LeaderCase::Outcome {
                                   auto box = t.PartName(u"P1", 0, 0);
                                   auto piece = b.Line(u"SYMBOL", 20, 0, 20, 10);
                                   t.Leader(Centre(box), {100, 100});
                                   return {1, NoGeometry(u"P1"), {}, {piece}};
                                 }},
                      LeaderCase{"FarEndOnTheSharedCornerOfTwoLines",
                                 [](LeaderCases& t, engine::Builder& b) -> LeaderCase::Outcome {
                                   auto box = t.PartName(u"P1", 0, 0);
                                   auto across = b.Line(u"SYMBOL", 20, 0, 30, 0);
                                   auto up = b.Line(u"SYMBOL", 20, 0, 20, 10);
                                   // Both lines start at (20, 0), so the far end has two hits. The
                                   // step then names neither of them instead of choosing one.
                                   t.Leader(Centre(box), {20, 0});
                                   return {1, SeveralPieces(u"P1"), {}, {across, up}};
                                 }},
                      LeaderCase{"TwoTextBoxesAtOneEndNameWithTheFirst",
                                 [](LeaderCases& t, engine::Builder& b) -> LeaderCase::Outcome {
                                   auto first = t.PartName(u"P1", 0, 0);
                                   // Drawn at the same position as P1, so the centre of the first
                                   // box has both texts as hits. This is only a warning: the piece
                                   // still gets the name of the box drawn first.
                                   t.PartName(u"P2", 0, 0);
                                   auto piece = b.Line(u"SYMBOL", 20, 0, 20, 10);
                                   t.Leader(Centre(first), {20, 5});
                                   return {1, kSeveralBoxes, {{piece, u"P1"}}, {}};
                                 }},
                      LeaderCase{
                          "TwoTextBoxesAndNothingAtTheFarEnd",
                          [](LeaderCases& t, engine::Builder&) -> LeaderCase::Outcome {
                            auto first = t.PartName(u"P1", 0, 0);
                            t.PartName(u"P2", 0, 0);
                            t.Leader(Centre(first), {100, 100});
                            // Paragraphs are appended in the order in which they arise. The first
                            // already ends in a CRLF, so the two added line breaks leave two empty
                            // lines before the next paragraph.
                            return {1, kSeveralBoxes + u"\r\n\r\n" + NoGeometry(u"P1"), {}, {}};
                          }},
                      LeaderCase{"TextBoxesAtBothEndsTakeTheFirstEnd",
                                 [](LeaderCases& t, engine::Builder& b) -> LeaderCase::Outcome {
                                   auto first = t.PartName(u"P1", 0, 0);
                                   auto second = t.PartName(u"P2", 40, 0);
                                   // The far end lies on the box of P2 and also on a line running
                                   // 10 units below and above its centre. The part-name box does
                                   // not count as geometry, so the line is a single hit and no
                                   // message appears.
                                   const Point2 far = Centre(second);
                                   auto piece =
                                       b.Line(u"SYMBOL", far.x, far.y - 10, far.x, far.y + 10);
                                   t.Leader(Centre(first), far);
                                   return {1, u"", {{piece, u"P1"}}, {second}};
                                 }},
                      LeaderCase{"TwoLeadersToOnePieceKeepTheLaterName",
                                 [](LeaderCases& t, engine::Builder& b) -> LeaderCase::Outcome {
                                   auto first = t.PartName(u"P1", 0, 0);
                                   auto second = t.PartName(u"P2", 0, 20);
                                   auto piece = b.Line(u"SYMBOL", 20, 0, 20, 30);
                                   t.Leader(Centre(first), {20, 5});
                                   // Leaders are handled in drawing order and a later name
                                   // replaces an earlier one without a message: P1 is written
                                   // through (20, 5), then P2 through (20, 25).
                                   t.Leader(Centre(second), {20, 25});
                                   return {2, u"", {{piece, u"P2"}}, {}};
                                 }},
                      LeaderCase{"ATextBoxAmongThePrimitivesIsHitByItsBox",
                                 [](LeaderCases& t, engine::Builder& b) -> LeaderCase::Outcome {
                                   auto box = t.PartName(u"P1", 0, 0);
                                   auto label = b.Text(u"SYMBOL", u"R1", 20, 0);
                                   const Box range = RangeOf(label);
                                   // The point lies 0.00005 to the left of the text's box, half
                                   // the tolerance, at the height of its top edge. It hits because
                                   // a text is tested by its range.
                                   t.Leader(Centre(box), {range.xmin - 0.00005, range.ymax});
                                   return {1, u"", {{label, u"P1"}}, {}};
                                 }},
                      LeaderCase{"APartNameKeepsItsBlanks",
                                 [](LeaderCases& t, engine::Builder& b) -> LeaderCase::Outcome {
                                   // The leading and trailing blanks must reach the attribute
                                   // untouched; nothing trims the text on the way.
                                   auto box = t.PartName(u"  pin 1 ", 0, 0);
                                   auto piece = b.Line(u"SYMBOL", 20, 0, 20, 10);
                                   t.Leader(Centre(box), {20, 5});
                                   return {1, u"", {{piece, u"  pin 1 "}}, {}};
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeadersTest, ALeaderWhoseEndsCannotBeReadCountsAndNamesNothing) {
  auto box = PartName(u"P1", 0, 0);
  auto piece = build_.Line(u"SYMBOL", 20, 0, 20, 10);
  auto leader = Leader(Centre(box), {20, 5});
  // The line is recognised and counted before its ends are read, so the failure leaves a count of
  // 1 but no name and no message. The error is reported under ProcessLeaders.
  drawing_.Faults().Fail(leader, u"GetEndPoints");

  const Run run = RunLeaders();

  EXPECT_EQ(run.count, 1);
  EXPECT_THAT(run.text, IsEmpty());
  EXPECT_EQ(PartNameOf(piece), std::nullopt);
  EXPECT_THAT(drawing_.ReportedProcedures(), ElementsAre(u"ProcessLeaders"));
}

TEST_F(LeadersTest, AFailureDuringTheResolutionEndsItWithoutAParagraph) {
  auto box = PartName(u"P1", 0, 0);
  auto piece = build_.Line(u"SYMBOL", 20, 0, 20, 10);
  Leader(Centre(box), {20, 5});
  auto second = PartName(u"P2", 0, 20);
  auto other = build_.Line(u"SYMBOL", 40, 20, 40, 30);
  Leader(Centre(second), {40, 25});
  // Makes the first leader fail while its far end is being resolved. The second leader and its
  // piece lie well away from it, so they show whether the scan continues.
  drawing_.Faults().Fail(piece, u"GetGeometry", {}, 1);

  const Run run = RunLeaders();

  // The failed leader keeps its place in the count.
  EXPECT_EQ(run.count, 2);
  EXPECT_THAT(run.text, IsEmpty());
  EXPECT_EQ(run.warning, host::kFalse);
  // The scan goes on with the next leader.
  EXPECT_EQ(PartNameOf(other), u"P2");
  // The failure is caught and reported inside ResolveLeader, which is why it ends only this one
  // leader and not the loop over all of them.
  EXPECT_THAT(drawing_.ReportedProcedures(), ElementsAre(u"ResolveLeader"));
}

TEST_F(LeadersTest, APartNameThatCannotBeReadNamesNothing) {
  auto box = PartName(u"P1", 0, 0);
  auto piece = build_.Line(u"SYMBOL", 20, 0, 20, 10);
  Leader(Centre(box), {20, 5});
  // The box is still found by its range; only reading its text fails. The error surfaces under
  // ProcessLeaders, and the piece stays without an attribute instead of receiving an empty name.
  drawing_.Faults().Fail(box, u"Text");

  const Run run = RunLeaders();

  EXPECT_EQ(run.count, 1);
  EXPECT_EQ(PartNameOf(piece), std::nullopt);
  EXPECT_THAT(drawing_.ReportedProcedures(), ElementsAre(u"ProcessLeaders"));
}

// Gives the test point as a function of the measured range, so the cases do not depend on how
// large the host makes a text.
struct EdgeCase {
  const char* name;
  std::function<Point2(const Box&)> at;
  bool hit;
};

class BoxEdgeTest : public LeadersTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(BoxEdgeTest, TextBoxesAreHitWithinTheirBoxWidenedByTheTolerance) {
  auto box = PartName(u"P1", 0, 0);
  const Box range = RangeOf(box);
  const Point2 at = GetParam().at(range);
  // With the box as the only candidate, the number of hits is 1 or 0 and answers the question
  // directly.
  const DrawingObjects hits = form_.FindObjectsAtPoint(at.x, at.y, {box});
  EXPECT_EQ(hits.size(), GetParam().hit ? 1u : 0u);
}

// Keeps the other coordinate in the middle of the box, so that a case depends on one edge alone.
double MidX(const Box& b) { return (b.xmin + b.xmax) / 2; }
double MidY(const Box& b) { return (b.ymin + b.ymax) / 2; }

// The tolerance is 0.0001 and belongs to the hit area: a point moved out by 0.0001 is found, one
// moved out by 0.0002 is not.
INSTANTIATE_TEST_SUITE_P(Edges, BoxEdgeTest,
                         ::testing::Values(EdgeCase{"OnTheWidenedLeftEdge",
                                                    [](const Box& b) {
                                                      return Point2{b.xmin - 0.0001, MidY(b)};
                                                    },
                                                    true},
                                           EdgeCase{"BeyondTheLeftEdge",
                                                    [](const Box& b) {
                                                      return Point2{b.xmin - 0.0002, MidY(b)};
                                                    },
                                                    false},
                                           EdgeCase{"OnTheWidenedRightEdge",
                                                    [](const Box& b) {
                                                      return Point2{b.xmax + 0.0001, MidY(b)};
                                                    },
                                                    true},
                                           EdgeCase{"BeyondTheRightEdge",
                                                    [](const Box& b) {
                                                      return Point2{b.xmax + 0.0002, MidY(b)};
                                                    },
                                                    false},
                                           EdgeCase{"OnTheWidenedBottomEdge",
                                                    [](const Box& b) {
                                                      return Point2{MidX(b), b.ymin - 0.0001};
                                                    },
                                                    true},
                                           EdgeCase{"BeyondTheBottomEdge",
                                                    [](const Box& b) {
                                                      return Point2{MidX(b), b.ymin - 0.0002};
                                                    },
                                                    false},
                                           EdgeCase{"OnTheWidenedTopEdge",
                                                    [](const Box& b) {
                                                      return Point2{MidX(b), b.ymax + 0.0001};
                                                    },
                                                    true},
                                           EdgeCase{
                                               "OnTheWidenedCorner",
                                               [](const Box& b) {
                                                 // Moved out on both axes, the point is about 0.00014
                                                 // from the corner, more than the tolerance. It still
                                                 // hits, so the widened area is a rectangle with
                                                 // square corners and not a band of constant
                                                 // distance.
                                                 return Point2{b.xmax + 0.0001, b.ymax + 0.0001};
                                               },
                                               true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The leader step answers its ends from an index over many objects; ends that lie
// exactly on a box widened by the tolerance still find it, ends beyond do not.
class IndexedEdgeTest : public LeadersTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(IndexedEdgeTest, LeaderEndsOnTheWidenedEdgeFindTheirBoxesAmongMany) {
  for (int i = 0; i < 200; ++i) {
    // Filler to give the index many entries. All these lines lie at y = -100 or lower, far below
    // the two texts, so they can never be hit themselves.
    build_.Line(u"SYMBOL", (i % 20) * 7.0, -100.0 - (i / 20) * 7.0, (i % 20) * 7.0 + 3, -100.0);
  }
  auto box = PartName(u"P1", 0, 0);
  auto label = build_.Text(u"SYMBOL", u"R1", 40, 0);
  // Applies the same offset to both boxes, so one leader tests the lookup of the part name at its
  // first end and that of the labelled text at its second.
  Leader(GetParam().at(RangeOf(box)), GetParam().at(RangeOf(label)));

  const Run run = RunLeaders();

  EXPECT_EQ(run.count, 1);
  if (GetParam().hit) {
    EXPECT_THAT(run.text, IsEmpty());
    EXPECT_EQ(PartNameOf(label), u"P1");
  } else {
    // A miss at the first end leaves no part-name box at either end, because the label is on
    // another layer. The message is therefore kNoBox and not the one about missing geometry.
    EXPECT_EQ(run.text, kNoBox);
    EXPECT_EQ(PartNameOf(label), std::nullopt);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, IndexedEdgeTest,
    ::testing::Values(EdgeCase{"OnTheWidenedLeftEdge",
                               [](const Box& b) {
                                 return Point2{b.xmin - 0.0001, MidY(b)};
                               },
                               true},
                      EdgeCase{"BeyondTheLeftEdge",
                               [](const Box& b) {
                                 return Point2{b.xmin - 0.0002, MidY(b)};
                               },
                               false},
                      EdgeCase{"OnTheWidenedTopEdge",
                               [](const Box& b) {
                                 return Point2{MidX(b), b.ymax + 0.0001};
                               },
                               true},
                      EdgeCase{"BeyondTheTopEdge",
                               [](const Box& b) {
                                 return Point2{MidX(b), b.ymax + 0.0002};
                               },
                               false},
                      EdgeCase{"OnTheWidenedCorner",
                               [](const Box& b) {
                                 // Both axes are moved out by exactly the tolerance, so the index
                                 // must not drop a candidate that the direct test would accept.
                                 return Point2{b.xmin - 0.0001, b.ymin - 0.0001};
                               },
                               true},
                      EdgeCase{"BeyondTheCorner",
                               [](const Box& b) {
                                 return Point2{b.xmax + 0.0002, b.ymin - 0.0002};
                               },
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeadersTest, AnIndexedEndHitsSeveralPiecesInTheirOrder) {
  // Spreads 200 short lines along y = 50, away from the leader, so that the two real hits must be
  // picked out of many objects.
  for (int i = 0; i < 200; ++i) build_.Line(u"SYMBOL", i * 3.0, 50, i * 3.0 + 1, 50);
  auto box = PartName(u"P1", 0, 0);
  auto first = build_.Line(u"SYMBOL", 20, 0, 20, 10);
  // The circle around (25, 5) with radius 5 passes through (20, 5), where the leader also meets
  // the vertical line. That makes two hits, so neither piece is named.
  auto second = build_.Circle(u"SYMBOL", 25, 5, 5);
  Leader(Centre(box), {20, 5});

  const Run run = RunLeaders();

  EXPECT_EQ(run.text, SeveralPieces(u"P1"));
  EXPECT_EQ(PartNameOf(first), std::nullopt);
  EXPECT_EQ(PartNameOf(second), std::nullopt);
}

TEST_F(LeadersTest, HitsListTheCandidatesInTheirOrder) {
  auto first = PartName(u"P1", 0, 0);
  auto elsewhere = PartName(u"P2", 50, 50);
  auto second = PartName(u"P3", 0, 0);
  const Point2 at = Centre(first);
  // The candidates are passed in a different order from the one they were drawn in. The result
  // follows the list, which is what gives "the first box" its meaning when several overlap.
  EXPECT_THAT(form_.FindObjectsAtPoint(at.x, at.y, {second, elsewhere, first}),
              ElementsAre(second, first));
}

// The host reports the distance; only a fake host can report exactly the tolerance.
TEST_F(LeadersTest, ADistanceOfExactlyTheToleranceIsAHit) {
  // The limit is inclusive and has no slack: 0.0001 hits, while the next larger double already
  // misses.
  for (const auto& [distance, hit] : std::vector<std::pair<double, bool>>{
           {0.0001, true}, {std::nextafter(0.0001, 1.0), false}, {0, true}}) {
    auto piece = std::make_shared<FakeDrawingObject>();
    // The value is copied under a new name because a structured binding cannot be captured
    // directly before C++20.
    piece->distance = [reported = distance](double&, double&, double&) { return reported; };
    EXPECT_EQ(form_.FindObjectsAtPoint(1, 2, {piece}).size(), hit ? 1u : 0u) << distance;
  }
}

TEST_F(LeadersTest, OneAuxValueStartingAtZeroServesAWholeRun) {
  std::vector<const double*> addresses;
  std::vector<double> valuesSeen;
  std::vector<std::pair<double, double>> points;
  DrawingObjects pieces;
  for (int i = 0; i < 3; ++i) {
    auto piece = std::make_shared<FakeDrawingObject>();
    piece->distance = [&](double& x, double& y, double& aux) {
      addresses.push_back(&aux);
      valuesSeen.push_back(aux);
      points.emplace_back(x, y);
      aux = 42;  // the host may use it as it likes
      // A distance of 1 is far beyond the tolerance, so each piece is a miss and the search goes
      // on to the next one.
      return 1.0;
    };
    pieces.push_back(piece);
  }

  form_.FindObjectsAtPoint(3, 4, pieces);
  form_.FindObjectsAtPoint(3, 4, pieces);

  // Within a run the 42 left by one piece is what the next one sees, so the variable is shared and
  // not reset between calls. The second run starts from 0 again.
  EXPECT_THAT(valuesSeen, ElementsAre(0, 42, 42, 0, 42, 42));
  EXPECT_EQ(addresses[0], addresses[1]);
  EXPECT_EQ(addresses[1], addresses[2]);
  // The point must arrive unchanged in all six calls, although the host receives its coordinates
  // by reference.
  EXPECT_THAT(points, ::testing::Each(std::make_pair(3.0, 4.0)));
}

}  // namespace
