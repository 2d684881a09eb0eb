/*
 * Names a line in a test drawing with NameGeometryAsPart and checks the three attribute sets this
 * leaves: the connect point with its angles and tooltip, the definition holding the name, and the
 * annotation. ExpectFullyNamed describes the complete result, for fresh and for renamed objects.
 * The remaining tests prepare an incomplete set or plant a fault before the call, and separate the
 * failures that are passed over in silence from those that end the call with one message box.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "features/ConnectorAttributes.h"
#include "support/AnalysisTestHost.h"
#include "support/CaseName.h"

using symbol_extract::kHalfTurn;
using symbol_extract::kQuarterTurn;
using symbol_extract::kThreeQuarterTurn;

namespace {

using host::Variant;
using test_support::AttributeNames;
using test_support::AttributeSetNames;
using test_support::AttributeValue;
using test_support::DrawingHost;
using test_support::MessageBoxesShown;
using test_support::ScriptedForm;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Optional;

const std::vector<host::String> kConnectPointNames = {u"AngleCount", u"A1", u"A2",
                                                      u"A3",         u"A4", u"Tooltip"};
// The third argument is the description, which comes back at the end of the message box text when
// the error is reported.
const host::HostError kRefused(5, u"LimnerDrawing", u"Value refused");

// Compares bits because the angles come from a decimal with fifteen digits, not from the closest
// double to pi. That one ends in 2D18, seven units in the last place above the 2D11 expected here,
// so replacing the constants by a library pi would fail.
TEST(ConnectPointAngles, AreTheDoublesOfPiToFifteenDigits) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(kQuarterTurn), 0x3FF921FB54442D11u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(kHalfTurn), 0x400921FB54442D11u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(kThreeQuarterTurn), 0x4012D97C7F3321CDu);
}

// drawing_ is declared first because form_ and piece_ are initialized from it.
class NameGeometryAsPartTest : public ::testing::Test {
 protected:
  std::optional<Variant> Value(const host::String& set, const host::String& attribute) {
    return AttributeValue(piece_, set, attribute);
  }
  // Whole lists are compared, in order, so the check fails on a missing attribute as well as on
  // one added twice. The part name must arrive in two places, the Tooltip and the definition's
  // Name.
  void ExpectFullyNamed(const host::String& partName) {
    EXPECT_THAT(AttributeSetNames(piece_),
                ElementsAre(u"_ConnectPoint", u"KTConnFeatureDef", u"KTAnnotationItem"));
    EXPECT_EQ(AttributeNames(piece_, u"_ConnectPoint"), kConnectPointNames);
    // AngleCount and A1 go over as 16-bit integers and are kept in their own types.
    EXPECT_THAT(Value(u"_ConnectPoint", u"AngleCount"), Optional(Variant::I4(4)));
    EXPECT_THAT(Value(u"_ConnectPoint", u"A1"), Optional(Variant::R8(0)));
    // Half of 3.14159265358979; A4 is one and a half times that number.
    EXPECT_THAT(Value(u"_ConnectPoint", u"A2"), Optional(Variant::R8(1.570796326794895)));
    EXPECT_THAT(Value(u"_ConnectPoint", u"A3"), Optional(Variant::R8(3.14159265358979)));
    EXPECT_THAT(Value(u"_ConnectPoint", u"A4"), Optional(Variant::R8(4.712388980384685)));
    EXPECT_THAT(Value(u"_ConnectPoint", u"Tooltip"), Optional(Variant::Str(partName)));
    EXPECT_EQ(AttributeNames(piece_, u"KTConnFeatureDef"), std::vector<host::String>{u"Name"});
    EXPECT_THAT(Value(u"KTConnFeatureDef", u"Name"), Optional(Variant::Str(partName)));
  }

  DrawingHost drawing_;
  ScriptedForm form_{drawing_};
  host::DrawingObjectPtr piece_ = drawing_.Build().Line(u"SYMBOL", 0, 0, 10, 0);
};

class PartNames : public NameGeometryAsPartTest,
                  public ::testing::WithParamInterface<const char16_t*> {};

// The empty name and the one with blanks around it must come back exactly as given, neither
// trimmed nor rejected.
TEST_P(PartNames, NameAFreshObjectCompletely) {
  form_.NameGeometryAsPart(piece_, GetParam());
  ExpectFullyNamed(GetParam());
  EXPECT_THAT(MessageBoxesShown(), IsEmpty());
}

// The first call leaves all sets in place, so the second can only overwrite. With N1 as the
// parameter it writes the same name twice.
TEST_P(PartNames, NamingAgainRewritesTheSameAttributes) {
  form_.NameGeometryAsPart(piece_, u"N1");
  form_.NameGeometryAsPart(piece_, GetParam());
  ExpectFullyNamed(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Names, PartNames, ::testing::Values(u"N1", u"", u"  padded name  "),
                         [](const testing::TestParamInfo<const char16_t*>& info) {
                           // The raw strings can't serve as test names, one being empty and
                           // another holding blanks.
                           return test_support::NameFrom(info.param);
                         });

// The existing Tooltip keeps its first place and the five missing attributes are appended behind
// it in their usual order. An incomplete connect point is thus filled up, whereas an incomplete
// definition set is left as it is.
TEST_F(NameGeometryAsPartTest, CompletesAConnectPointThatHoldsOnlyTheTooltip) {
  piece_->AttributeSets()->Add(u"_ConnectPoint")->Add(u"Tooltip", 8);
  form_.NameGeometryAsPart(piece_, u"P7");
  EXPECT_EQ(AttributeNames(piece_, u"_ConnectPoint"),
            (std::vector<host::String>{u"Tooltip", u"AngleCount", u"A1", u"A2", u"A3", u"A4"}));
  EXPECT_THAT(Value(u"_ConnectPoint", u"Tooltip"), Optional(Variant::Str(u"P7")));
  EXPECT_THAT(Value(u"_ConnectPoint", u"A4"), Optional(Variant::R8(4.712388980384685)));
}

// The name goes to whichever attribute stands first, so Other receives it and Name keeps its empty
// value.
TEST_F(NameGeometryAsPartTest, WritesTheNameIntoTheDefinitionsFirstAttributeWhateverItIsCalled) {
  auto definition = piece_->AttributeSets()->Add(u"KTConnFeatureDef");
  definition->Add(u"Other", 8);
  definition->Add(u"Name", 8);
  form_.NameGeometryAsPart(piece_, u"P7");
  EXPECT_THAT(Value(u"KTConnFeatureDef", u"Other"), Optional(Variant::Str(u"P7")));
  EXPECT_THAT(Value(u"KTConnFeatureDef", u"Name"), Optional(Variant::Str(u"")));
}

// A refused angle doesn't stop the call: the later angles, the tooltip and the definition are
// still written.
TEST_F(NameGeometryAsPartTest, AnAngleTheHostRefusesIsPassedOverSilently) {
  drawing_.Faults().FailAttributeValue(piece_, u"_ConnectPoint", u"A2", kRefused);
  form_.NameGeometryAsPart(piece_, u"P7");
  EXPECT_THAT(MessageBoxesShown(), IsEmpty());
  EXPECT_THAT(Value(u"_ConnectPoint", u"A3"), Optional(Variant::R8(3.14159265358979)));
  EXPECT_THAT(Value(u"_ConnectPoint", u"A4"), Optional(Variant::R8(4.712388980384685)));
  EXPECT_THAT(Value(u"_ConnectPoint", u"Tooltip"), Optional(Variant::Str(u"P7")));
  EXPECT_THAT(Value(u"KTConnFeatureDef", u"Name"), Optional(Variant::Str(u"P7")));
}

// Unlike an angle, the count is essential. Its attribute was already added when the value was
// refused, so it stays as the only one, and no further set is begun.
TEST_F(NameGeometryAsPartTest, ARefusedAngleCountShowsOneMessageAndWritesNothingMore) {
  drawing_.Faults().FailAttributeValue(piece_, u"_ConnectPoint", u"AngleCount", kRefused);
  form_.NameGeometryAsPart(piece_, u"P7");

  const auto boxes = MessageBoxesShown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Error: Failed to write attributes Value refused");
  EXPECT_EQ(boxes[0].style, 16);
  EXPECT_EQ(boxes[0].title, ScriptedForm::kTitle);
  EXPECT_EQ(AttributeNames(piece_, u"_ConnectPoint"), std::vector<host::String>{u"AngleCount"});
  EXPECT_THAT(AttributeSetNames(piece_), ElementsAre(u"_ConnectPoint"));
}

// The tooltip is written after the angles, so A4 is already there, while the definition set hasn't
// been added yet.
TEST_F(NameGeometryAsPartTest, ARefusedTooltipEndsTheCallBeforeTheDefinition) {
  drawing_.Faults().FailAttributeValue(piece_, u"_ConnectPoint", u"Tooltip", kRefused);
  form_.NameGeometryAsPart(piece_, u"P7");
  EXPECT_EQ(MessageBoxesShown().size(), 1u);
  EXPECT_THAT(Value(u"_ConnectPoint", u"A4"), Optional(Variant::R8(4.712388980384685)));
  EXPECT_THAT(AttributeSetNames(piece_), ElementsAre(u"_ConnectPoint"));
}

// The empty set counts as existing and isn't completed, so there is no first attribute to write
// the name into. The resulting error is reported in the same way as a refused value.
TEST_F(NameGeometryAsPartTest, ADefinitionWithoutAttributesTakesTheFailurePath) {
  piece_->AttributeSets()->Add(u"KTConnFeatureDef");
  form_.NameGeometryAsPart(piece_, u"P7");
  const auto boxes = MessageBoxesShown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            u"Error: Failed to write attributes Object variable or With block variable not set");
  // The connect point was written before.
  EXPECT_THAT(Value(u"_ConnectPoint", u"Tooltip"), Optional(Variant::Str(u"P7")));
}

// Failing to add this set only skips the connect point; the other two sets are made as usual.
TEST_F(NameGeometryAsPartTest, AConnectPointThatCannotBeAddedStillLeavesTheDefinitionNamed) {
  drawing_.Faults().FailAttributeSetAdd(piece_, u"_ConnectPoint");
  form_.NameGeometryAsPart(piece_, u"P7");
  EXPECT_THAT(MessageBoxesShown(), IsEmpty());
  EXPECT_THAT(AttributeSetNames(piece_), ElementsAre(u"KTConnFeatureDef", u"KTAnnotationItem"));
  EXPECT_THAT(Value(u"KTConnFeatureDef", u"Name"), Optional(Variant::Str(u"P7")));
}

// Failing to add A1 costs only A1. Compare the refused AngleCount value above, which ends the
// call.
TEST_F(NameGeometryAsPartTest, AnAttributeThatCannotBeAddedIsSkipped) {
  drawing_.Faults().FailAdd(piece_, u"_ConnectPoint", u"A1");
  form_.NameGeometryAsPart(piece_, u"P7");
  EXPECT_THAT(MessageBoxesShown(), IsEmpty());
  EXPECT_EQ(AttributeNames(piece_, u"_ConnectPoint"),
            (std::vector<host::String>{u"AngleCount", u"A2", u"A3", u"A4", u"Tooltip"}));
  EXPECT_THAT(Value(u"KTConnFeatureDef", u"Name"), Optional(Variant::Str(u"P7")));
}

// The step that adds the definition stops at its first failure, so the annotation set is missing
// too. The connect point was complete before that.
TEST_F(NameGeometryAsPartTest, ADefinitionThatCannotBeAddedLeavesTheNameUnwrittenWithoutAWord) {
  drawing_.Faults().FailAttributeSetAdd(piece_, u"KTConnFeatureDef");
  form_.NameGeometryAsPart(piece_, u"P7");
  EXPECT_THAT(MessageBoxesShown(), IsEmpty());
  EXPECT_THAT(AttributeSetNames(piece_), ElementsAre(u"_ConnectPoint"));
  EXPECT_THAT(Value(u"_ConnectPoint", u"Tooltip"), Optional(Variant::Str(u"P7")));
}

}  // namespace
