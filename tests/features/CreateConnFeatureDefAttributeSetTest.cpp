/*
 * Calls CreateConnFeatureDefAttributeSet on a circle in a test drawing and reads back the
 * attribute sets it leaves. The plain tests fix the names, order, types and values for a fresh
 * object and show that a repeat changes nothing. Two parameterized suites reuse the same fixture:
 * one puts sets on the object beforehand, the other plants a fault in the drawing's FaultPlan, and
 * both then compare the attribute names of each set with what the case expects.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "support/AnalysisTestHost.h"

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

using Names = std::vector<host::String>;
// Order counts here: the names are compared as a sequence, and the list of type codes below
// follows it position by position.
const Names kAnnotationNames = {u"ProxyType", u"ServerId",     u"ServerLocation",
                                u"Category",  u"IgnoreModify", u"MarkUp"};

// Members are initialized in the order they are declared, and form_ and piece_ are both made from
// drawing_, so drawing_ must stay first.
class CreateConnFeatureDefAttributeSetTest : public ::testing::Test {
 protected:
  DrawingHost drawing_;
  ScriptedForm form_{drawing_};
  host::DrawingObjectPtr piece_ = drawing_.Build().Circle(u"SYMBOL", 0, 0, 5);
};

TEST_F(CreateConnFeatureDefAttributeSetTest, AddsBothSetsToAnObjectWithout) {
  form_.CreateConnFeatureDefAttributeSet(piece_);

  // ElementsAre also fixes the order, with the definition set ahead of the annotation set.
  EXPECT_THAT(AttributeSetNames(piece_), ElementsAre(u"KTConnFeatureDef", u"KTAnnotationItem"));
  EXPECT_EQ(AttributeNames(piece_, u"KTConnFeatureDef"), Names{u"Name"});
  EXPECT_EQ(piece_->AttributeSets(u"KTConnFeatureDef")->Item(u"Name")->TypeCode(), 8);
  EXPECT_EQ(AttributeNames(piece_, u"KTAnnotationItem"), kAnnotationNames);
  auto annotation = piece_->AttributeSets(u"KTAnnotationItem");
  std::vector<std::int32_t> types;
  // Looks each attribute up by name, so a type is tied to its name and not to a place in the set.
  for (const auto& name : kAnnotationNames) types.push_back(annotation->Item(name)->TypeCode());
  // ProxyType has code 3 and takes an I4, the next three have 8, and the two flags have 11 and
  // take a Bool.
  EXPECT_THAT(types, ElementsAre(3, 8, 8, 8, 11, 11));
  EXPECT_THAT(AttributeValue(piece_, u"KTAnnotationItem", u"ProxyType"), Optional(Variant::I4(7)));
  EXPECT_THAT(AttributeValue(piece_, u"KTAnnotationItem", u"IgnoreModify"),
              Optional(Variant::Bool(host::kFalse)));
  EXPECT_THAT(AttributeValue(piece_, u"KTAnnotationItem", u"MarkUp"),
              Optional(Variant::Bool(host::kFalse)));
}

// The full name lists are compared as well as the number of sets, so an attribute added twice
// within a set would also show.
TEST_F(CreateConnFeatureDefAttributeSetTest, SecondCallAddsNothing) {
  form_.CreateConnFeatureDefAttributeSet(piece_);
  form_.CreateConnFeatureDefAttributeSet(piece_);
  EXPECT_EQ(AttributeSetNames(piece_).size(), 2u);
  EXPECT_EQ(AttributeNames(piece_, u"KTConnFeatureDef"), Names{u"Name"});
  EXPECT_EQ(AttributeNames(piece_, u"KTAnnotationItem"), kAnnotationNames);
}

// The flags say which sets are put on the object before the call. The case with neither is the
// fresh object tested above.
struct ExistingSets {
  const char* name;
  bool definition;
  bool annotation;
};

class ExistingSetsTest : public CreateConnFeatureDefAttributeSetTest,
                         public ::testing::WithParamInterface<ExistingSets> {};

// A set that exists is left exactly as it is, however incomplete; the other one is
// still added.
TEST_P(ExistingSetsTest, LeavesExistingSetsAsTheyAre) {
  const ExistingSets sets = GetParam();
  // Label is a name the call itself doesn't use, so a set that was replaced or completed with Name
  // can be told from one left alone.
  if (sets.definition) piece_->AttributeSets()->Add(u"KTConnFeatureDef")->Add(u"Label", 8);
  if (sets.annotation) piece_->AttributeSets()->Add(u"KTAnnotationItem")->Add(u"ProxyType", 3);

  form_.CreateConnFeatureDefAttributeSet(piece_);

  // For DefinitionOnly this expects just Label here and all six annotation names below.
  EXPECT_EQ(AttributeNames(piece_, u"KTConnFeatureDef"),
            sets.definition ? Names{u"Label"} : Names{u"Name"});
  EXPECT_EQ(AttributeNames(piece_, u"KTAnnotationItem"),
            sets.annotation ? Names{u"ProxyType"} : kAnnotationNames);
  if (sets.annotation) {
    // The attribute was added without a value and reads as 0. A fresh set gets 7, so 0 proves that
    // the call didn't write into the existing one.
    EXPECT_THAT(AttributeValue(piece_, u"KTAnnotationItem", u"ProxyType"),
                Optional(Variant::I4(0)));
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, ExistingSetsTest,
                         ::testing::Values(ExistingSets{"Both", true, true},
                                           ExistingSets{"DefinitionOnly", true, false},
                                           ExistingSets{"AnnotationOnly", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One planted fault and what remains after it. An empty Names means that the set was added but
// holds nothing, which differs from no set at all.
struct Failure {
  const char* name;
  std::function<void(engine::FaultPlan&, const host::DrawingObjectPtr&)> arrange;
  std::optional<Names> definition;  // attributes of KTConnFeatureDef; nothing: no set
  std::optional<Names> annotation;
};

class FailureTest : public CreateConnFeatureDefAttributeSetTest,
                    public ::testing::WithParamInterface<Failure> {};

// Any failure ends the call at once, without a word; what was added stays.
TEST_P(FailureTest, EndsSilentlyAndKeepsWhatWasAdded) {
  // The fault has to be in place before the call, and in the plan of the same drawing that owns
  // piece_.
  GetParam().arrange(drawing_.Faults(), piece_);
  form_.CreateConnFeatureDefAttributeSet(piece_);

  EXPECT_EQ(AttributeNames(piece_, u"KTConnFeatureDef"), GetParam().definition);
  EXPECT_EQ(AttributeNames(piece_, u"KTAnnotationItem"), GetParam().annotation);
  EXPECT_THAT(MessageBoxesShown(), IsEmpty());
  EXPECT_THAT(drawing_.ReportedProcedures(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailureTest,
    ::testing::Values(Failure{"DefinitionSet",
                              [](engine::FaultPlan& f, const host::DrawingObjectPtr& o) {
                                // This is the first step, so neither set comes into being.
                                f.FailAttributeSetAdd(o, u"KTConnFeatureDef");
                              },
                              std::nullopt, std::nullopt},
                      Failure{"NameAttribute",
                              [](engine::FaultPlan& f, const host::DrawingObjectPtr& o) {
                                // The set is added before its attribute, so it stays behind empty,
                                // and the annotation set is never begun.
                                f.FailAdd(o, u"KTConnFeatureDef", u"Name");
                              },
                              Names{}, std::nullopt},
                      Failure{"ProxyTypeValue",
                              [](engine::FaultPlan& f, const host::DrawingObjectPtr& o) {
                                // The attribute exists by the time its value is refused, so
                                // ProxyType stays. ServerId is missing, which shows that the value
                                // is written before the next attribute is added.
                                f.FailAttributeValue(o, u"KTAnnotationItem", u"ProxyType");
                              },
                              Names{u"Name"}, Names{u"ProxyType"}},
                      Failure{"MarkUpAttribute",
                              [](engine::FaultPlan& f, const host::DrawingObjectPtr& o) {
                                // MarkUp is the last attribute, so the five before it remain.
                                f.FailAdd(o, u"KTAnnotationItem", u"MarkUp");
                              },
                              Names{u"Name"},
                              Names{u"ProxyType", u"ServerId", u"ServerLocation", u"Category",
                                    u"IgnoreModify"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
