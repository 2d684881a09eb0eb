/*
 * Checks how ProcessClassInfo picks the text boxes of the CLASS layer out of the selection, orders
 * them by height and words its one warning. A test draws through build_, sets faults on objects it
 * drew, selects the drawing and then calls Run. The form fills texts_ and message_, which the test
 * compares with the expected order and wording. Failed readings show up as procedure names
 * recorded by the host.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/Strings.h"
#include "support/AnalysisTestHost.h"

using symbol_extract::ClassTextCollection;

namespace {

using test_support::DrawingHost;
using test_support::ScriptedForm;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

const host::String kOtherGraphics =
    u"Found graphical objects other than text in the CLASS layer.\r\nThese will be ignored.";

class ProcessClassInfoTest : public ::testing::Test {
 protected:
  bool Run() { return form_.ProcessClassInfo(texts_, message_); }
  std::vector<host::String> CollectedTexts() {
    std::vector<host::String> texts;
    // The collection counts from 1, so the loop runs up to and including Count().
    for (std::int32_t position = 1; position <= texts_.Count(); ++position) {
      texts.push_back(texts_.Item(position)->Text());
    }
    return texts;
  }
  // Returns the drawn object so that a test can set a fault on it or put it in a group. With x
  // fixed at 0, the height and the drawing order are what set the boxes apart.
  host::DrawingObjectPtr ClassText(std::u16string_view text, double y) {
    return build_.Text(u"CLASS", text, 0, y);
  }

  // Has to stay ahead of form_ and build_, whose initialisers use it; members are built in the
  // order of their declaration.
  DrawingHost drawing_;
  ScriptedForm form_{drawing_};
  engine::Builder& build_ = drawing_.Build();
  ClassTextCollection texts_;
  // A start value that differs from the warning, so a call that leaves the message alone can be
  // told from one that clears it.
  host::String message_ = u"untouched";
};

TEST_F(ProcessClassInfoTest, OrdersTextsFromTheTopDown) {
  const std::vector<std::pair<const char16_t*, double>> shuffled = {
      {u"40", 40}, {u"10", 10}, {u"70", 70}, {u"30", 30}, {u"60", 60}, {u"20", 20}, {u"50", 50}};
  for (const auto& [text, y] : shuffled) ClassText(text, y);
  drawing_.SelectAll();

  EXPECT_TRUE(Run());
  EXPECT_THAT(CollectedTexts(), ElementsAre(u"70", u"60", u"50", u"40", u"30", u"20", u"10"));
  EXPECT_EQ(message_, u"untouched");
}

TEST_F(ProcessClassInfoTest, KeepsTheSelectionOrderOfTextsAtOneHeight) {
  ClassText(u"low", 10);
  ClassText(u"first", 30);
  ClassText(u"top", 50);
  // The ties at 30 do not lie side by side in the selection, yet they have to come out in the
  // order they were drawn.
  ClassText(u"second", 30);
  ClassText(u"third", 30);
  drawing_.SelectAll();

  EXPECT_TRUE(Run());
  EXPECT_THAT(CollectedTexts(), ElementsAre(u"top", u"first", u"second", u"third", u"low"));
}

TEST_F(ProcessClassInfoTest, ManyTextsAtFewHeightsKeepTheSelectionOrderWithinEachHeight) {
  // Heights 20, 0, 10, 20, 0, ... in selection order; names are the selection positions.
  std::vector<std::pair<int, host::String>> expected;
  for (int i = 0; i < 300; ++i) {
    const int height = 10 * ((i + 2) % 3);
    const host::String name = platform::FromUtf8(std::to_string(i));
    ClassText(name, height);
    expected.emplace_back(height, name);
  }
  // Gives the expected order: positions 0, 3, ... 297 at height 20, then 2, 5, ... 299 at 10, then
  // 1, 4, ... 298 at 0. A sort that is not stable could mix the positions within a height.
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<host::String> names;
  for (const auto& e : expected) names.push_back(e.second);
  drawing_.SelectAll();

  EXPECT_TRUE(Run());
  EXPECT_THAT(CollectedTexts(), ElementsAreArray(names));
}

// An origin that cannot be read leaves the last reading in place for the comparison;
// each failed reading is reported.
TEST_F(ProcessClassInfoTest, ATextWhoseOriginCannotBeReadIsPlacedByTheLastReading) {
  ClassText(u"30", 30);
  ClassText(u"10", 10);
  drawing_.Faults().Fail(ClassText(u"unreadable", 20), u"GetOrigin");
  ClassText(u"5", 5);
  ClassText(u"25", 25);
  drawing_.SelectAll();

  EXPECT_TRUE(Run());
  // Its own y of 20 would put the text between 25 and 10. Taken at 10, the last reading, it ties
  // with the text drawn just before it and follows that one.
  EXPECT_THAT(CollectedTexts(), ElementsAre(u"30", u"25", u"10", u"unreadable", u"5"));
  // One faulty text gives three reports, so its origin is read again after the first failure.
  EXPECT_THAT(drawing_.ReportedProcedures(),
              ElementsAre(u"ProcessClassInfo", u"ProcessClassInfo", u"ProcessClassInfo"));
}

TEST_F(ProcessClassInfoTest, AFirstTextWhoseOriginCannotBeReadComparesAsZero) {
  drawing_.Faults().Fail(ClassText(u"unreadable", 30), u"GetOrigin");
  ClassText(u"10", 10);
  ClassText(u"20", 20);
  drawing_.SelectAll();

  EXPECT_TRUE(Run());
  // With its y of 30 the text would come first; taken as zero it sinks below 20 and 10.
  EXPECT_THAT(CollectedTexts(), ElementsAre(u"20", u"10", u"unreadable"));
  EXPECT_THAT(drawing_.ReportedProcedures(), ElementsAre(u"ProcessClassInfo"));
}

TEST_F(ProcessClassInfoTest, CollectsOnlyTextBoxesOfTheExactLayer) {
  build_.Text(u"class", u"lower", 0, 10);
  build_.Text(u"CLASS ", u"blank", 0, 20);
  build_.Text(u"SYMBOL", u"other", 0, 30);
  ClassText(u"kept", 40);
  drawing_.SelectAll();

  EXPECT_TRUE(Run());
  EXPECT_THAT(CollectedTexts(), ElementsAre(u"kept"));
}

TEST_F(ProcessClassInfoTest, WarnsOnceAboutOtherGraphicsAndStillCollectsTheTexts) {
  for (int i = 0; i < 5; ++i)
    ClassText(std::u16string(1, static_cast<char16_t>(u'A' + i)), 50 - 10 * i);
  build_.Line(u"CLASS", 0, 0, 10, 0);
  build_.Circle(u"CLASS", 5, 5, 1);
  drawing_.SelectAll();

  // False stands for the finding, not for an empty result. Two offending objects, a line and a
  // circle, still give the message a single time.
  EXPECT_FALSE(Run());
  EXPECT_THAT(CollectedTexts(), ElementsAre(u"A", u"B", u"C", u"D", u"E"));
  EXPECT_EQ(message_, kOtherGraphics);
}

TEST_F(ProcessClassInfoTest, PassesOverGroupsAndCompositesWithoutAWord) {
  // Texts inside a group are not collected, although they lie on CLASS themselves.
  build_.Group({ClassText(u"inside", 10), ClassText(u"also inside", 20)});
  build_.Block("TAG", 0, 0, {engine::Builder::TextEntity("0", "block text", 0, 0)});
  build_.Insert(u"CLASS", "TAG", 0, 30);
  drawing_.SelectAll();

  EXPECT_TRUE(Run());
  EXPECT_THAT(CollectedTexts(), IsEmpty());
  EXPECT_EQ(message_, u"untouched");
}

TEST_F(ProcessClassInfoTest, TakesAnObjectWhoseTypeCannotBeReadForAText) {
  ClassText(u"top", 50);
  auto unreadable = ClassText(u"unreadable", 10);
  drawing_.Faults().Fail(unreadable, u"Type");
  drawing_.SelectAll();

  EXPECT_TRUE(Run());
  EXPECT_THAT(CollectedTexts(), ElementsAre(u"top", u"unreadable"));
  EXPECT_THAT(drawing_.ReportedProcedures(), ElementsAre(u"ProcessClassInfo"));
}

TEST_F(ProcessClassInfoTest, TakesAGroupWhoseSecondTypeReadingFailsForOtherGraphics) {
  auto group = build_.Group({ClassText(u"inside", 10)});
  // Without a fault a group is passed over silently; a failure at the second reading of Type is
  // enough to turn it into a finding.
  drawing_.Faults().Fail(group, u"Type", {}, 2);
  drawing_.SelectAll();

  EXPECT_FALSE(Run());
  EXPECT_EQ(message_, kOtherGraphics);
  EXPECT_THAT(drawing_.ReportedProcedures(), ElementsAre(u"ProcessClassInfo"));
}

}  // namespace
