/*
 * Checks how ExplodeSelection opens up the selected containers: a composite is converted to a
 * group, and a group gives way to its members unless its layer is CLASS, EXTENT or POINTS. Each
 * test fills a new drawing, selects objects, runs the procedure once and then compares the
 * selection, mostly together with the traces and the reported procedures. Order matters
 * throughout, because new objects join the end of the selection and the same walk still reaches
 * them. Injected faults show what stays selected when a call on an object fails, and a host that
 * keeps replacing its selection set shows where additions must go.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/model/SelectSet.h"
#include "support/AnalysisFakeObject.h"
#include "support/AnalysisTestHost.h"
#include "support/CaseName.h"

namespace {

using test_support::DrawingHost;
using test_support::FakeDrawingObject;
using test_support::ScriptedForm;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The first trace is expected for each attempt to convert, even one that fails or gives nothing;
// the second only when there is a group to add. Members of an exploded group leave no trace.
constexpr char16_t kConvertTrace[] = u"Set oGroup = objDrawingObject.Convert";
constexpr char16_t kAddTrace[] = u"m_oRADApp.ActiveSelectSet.Add oGroup";

class ExplodeSelectionTest : public ::testing::Test {
 protected:
  // One line and one circle, so that an exploded PIN shows as two objects of different types. They
  // sit on layer "0" and are expected to take the layer of the insert.
  ExplodeSelectionTest() {
    drawing_.Build().Block("PIN", 0, 0,
                           {engine::Builder::LineEntity("0", 0, 0, 1, 0),
                            engine::Builder::CircleEntity("0", 0, 0, 0.5)});
  }
  std::vector<host::DrawingObjectPtr> Selection() { return drawing_.Model().Selection()->Items(); }
  // Objects that come out of a conversion have no pointer in the test to compare with, so they are
  // recognised by type and position.
  std::vector<std::int32_t> SelectedTypes() {
    std::vector<std::int32_t> types;
    for (const auto& object : Selection()) types.push_back(object->Type());
    return types;
  }

  // The form is built on the drawing, and build_ refers to the drawing's builder, so drawing_ has
  // to be declared first.
  DrawingHost drawing_;
  ScriptedForm form_{drawing_};
  engine::Builder& build_ = drawing_.Build();
};

TEST_F(ExplodeSelectionTest, LeavesASelectionWithoutContainersAlone) {
  auto line = build_.Line(u"SYMBOL", 0, 0, 1, 1);
  auto text = build_.Text(u"CLASS", u"Resistor", 0, 10);
  auto point = build_.Point(u"POINTS", 2, 2);
  drawing_.SelectAll();

  form_.ExplodeSelection();

  EXPECT_THAT(Selection(), ElementsAre(line, text, point));
  EXPECT_THAT(drawing_.Traces(), IsEmpty());
  EXPECT_THAT(drawing_.ReportedProcedures(), IsEmpty());
}

// The line keeps its place. The insert leaves, its group joins the end, and the walk reaches that
// group and swaps it for its two members: line, then line and circle.
TEST_F(ExplodeSelectionTest, ConvertsACompositeAndExplodesTheGroupItBecomes) {
  auto line = build_.Line(u"SYMBOL", 5, 5, 6, 6);
  auto pin = build_.Insert(u"SYMBOL", "PIN", 0, 0);
  drawing_.SelectAll();

  form_.ExplodeSelection();

  // A single Add trace although two members follow: it belongs to the group.
  EXPECT_THAT(drawing_.Traces(), ElementsAre(kConvertTrace, kAddTrace));
  EXPECT_FALSE(drawing_.Model().Contains(pin));
  const auto selection = Selection();
  ASSERT_EQ(selection.size(), 3u);
  EXPECT_EQ(selection[0], line);
  EXPECT_THAT(SelectedTypes(), ElementsAre(host::LineType, host::LineType, engine::CircleType));
  EXPECT_EQ(selection[1]->Layer(), u"SYMBOL");
}

// Composites are converted on every layer; the group a CLASS composite becomes stays
// whole, since groups on CLASS are not exploded.
TEST_F(ExplodeSelectionTest, ConvertsACompositeOnClassButKeepsItsGroupWhole) {
  build_.Insert(u"CLASS", "PIN", 0, 0);
  drawing_.SelectAll();

  form_.ExplodeSelection();

  EXPECT_THAT(SelectedTypes(), ElementsAre(host::GroupType));
  EXPECT_EQ(Selection()[0]->Layer(), u"CLASS");
  EXPECT_THAT(drawing_.Traces(), ElementsAre(kConvertTrace, kAddTrace));
}

// `exploded` tells whether a group on `layer` is expected to give way to its members.
struct GroupLayerCase {
  const char16_t* layer;
  bool exploded;
};

class GroupLayerTest : public ExplodeSelectionTest,
                       public ::testing::WithParamInterface<GroupLayerCase> {};

// The lines before and after the group make the order visible: exploded members must land behind
// `after`, not in the place the group had.
TEST_P(GroupLayerTest, ExplodesGroupsOutsideClassExtentAndPoints) {
  auto before = build_.Line(u"SYMBOL", 9, 9, 10, 10);
  // Group takes no layer of its own here, so the layer of the case goes on every member.
  auto first = build_.Line(GetParam().layer, 0, 0, 1, 0);
  auto second = build_.Point(GetParam().layer, 2, 0);
  auto third = build_.Circle(GetParam().layer, 3, 0, 1);
  auto group = build_.Group({first, second, third});
  auto after = build_.Line(u"SYMBOL", 11, 11, 12, 12);
  drawing_.SelectAll();
  ASSERT_THAT(Selection(), ElementsAre(before, group, after));

  form_.ExplodeSelection();

  if (GetParam().exploded) {
    // The members come after the objects that were there, in member order.
    EXPECT_THAT(Selection(), ElementsAre(before, after, first, second, third));
    EXPECT_FALSE(drawing_.Model().Contains(group));
  } else {
    EXPECT_THAT(Selection(), ElementsAre(before, group, after));
  }
  EXPECT_THAT(drawing_.ReportedProcedures(), IsEmpty());
}

// The last two cases show that the layer name is compared exactly: "class" in small letters and
// "POINTS " with a trailing blank are not among the layers kept whole.
INSTANTIATE_TEST_SUITE_P(
    Layers, GroupLayerTest,
    ::testing::Values(GroupLayerCase{u"CLASS", false}, GroupLayerCase{u"EXTENT", false},
                      GroupLayerCase{u"POINTS", false}, GroupLayerCase{u"PART-NAMES", true},
                      GroupLayerCase{u"SYMBOL", true}, GroupLayerCase{u"class", true},
                      GroupLayerCase{u"POINTS ", true}),
    [](const testing::TestParamInfo<GroupLayerCase>& info) {
      // GoogleTest wants unique names of letters, digits and underscores, which a layer such as
      // PART-NAMES is not.
      return test_support::NameFrom(info.param.layer);
    });

// No member has to be added, yet the group itself must still leave both the selection and the
// drawing.
TEST_F(ExplodeSelectionTest, DissolvesAnEmptyGroup) {
  auto group = build_.Group({});
  drawing_.SelectAll();
  form_.ExplodeSelection();
  EXPECT_THAT(Selection(), IsEmpty());
  EXPECT_FALSE(drawing_.Model().Contains(group));
}

// The outer group becomes inner, leaf; then inner is opened and its lines go to the end. That is
// why the point comes first, although it was the later member.
TEST_F(ExplodeSelectionTest, OpensNestedGroupsMetLaterInTheSameWalk) {
  auto inner =
      build_.Group({build_.Line(u"SYMBOL", 0, 0, 1, 0), build_.Line(u"SYMBOL", 1, 0, 2, 0)});
  auto leaf = build_.Point(u"SYMBOL", 5, 5);
  build_.Group({inner, leaf});
  drawing_.SelectAll();

  form_.ExplodeSelection();

  EXPECT_THAT(SelectedTypes(), ElementsAre(host::PointType, host::LineType, host::LineType));
}

// Two convert traces but one add trace: the failing insert keeps the first place in the selection,
// and only the second one turns into a line and a circle.
TEST_F(ExplodeSelectionTest, AFailedConvertAddsNothingAndTheWalkGoesOn) {
  auto failing = build_.Insert(u"SYMBOL", "PIN", 0, 0);
  auto converted = build_.Insert(u"SYMBOL", "PIN", 10, 0);
  drawing_.Faults().Fail(failing, u"Convert");
  drawing_.SelectAll();

  form_.ExplodeSelection();

  EXPECT_THAT(drawing_.ReportedProcedures(), ElementsAre(u"ExplodeSelection"));
  EXPECT_THAT(drawing_.Traces(), ElementsAre(kConvertTrace, kConvertTrace, kAddTrace));
  EXPECT_THAT(SelectedTypes(),
              ElementsAre(host::ConvertibleType, host::LineType, engine::CircleType));
  EXPECT_EQ(Selection()[0], failing);
  EXPECT_FALSE(drawing_.Model().Contains(converted));
}

// A bare fake stands in for the insert, because its Convert succeeds without returning a group.
// The call count shows that it was tried once and not repeated.
TEST_F(ExplodeSelectionTest, ACompositeWhoseConvertGivesNothingLeavesTheSelectionAsItWas) {
  auto composite = std::make_shared<FakeDrawingObject>();
  composite->type = host::ConvertibleType;
  drawing_.Select({composite});

  form_.ExplodeSelection();

  EXPECT_EQ(composite->convertCalls, 1);
  EXPECT_THAT(drawing_.Traces(), ElementsAre(kConvertTrace));
  EXPECT_THAT(Selection(), ElementsAre(composite));
}

// Without a type the object cannot be known as a composite, so there is one report, no convert
// trace and no change to the selection.
TEST_F(ExplodeSelectionTest, ACompositeWhoseTypeCannotBeReadIsNotConverted) {
  auto pin = build_.Insert(u"SYMBOL", "PIN", 0, 0);
  drawing_.Faults().Fail(pin, u"Type", {}, 1);
  drawing_.SelectAll();

  form_.ExplodeSelection();

  EXPECT_THAT(drawing_.ReportedProcedures(), ElementsAre(u"ExplodeSelection"));
  EXPECT_THAT(drawing_.Traces(), IsEmpty());
  EXPECT_THAT(Selection(), ElementsAre(pin));
}

// Dissolving a group whose members could not be counted would take them all out of
// the selection; it stays whole instead.
TEST_F(ExplodeSelectionTest, AGroupWhoseCountCannotBeReadStaysWhole) {
  auto group = build_.Group({build_.Line(u"SYMBOL", 0, 0, 1, 0)});
  drawing_.Faults().Fail(group, u"Count");
  drawing_.SelectAll();

  form_.ExplodeSelection();

  EXPECT_THAT(drawing_.ReportedProcedures(), ElementsAre(u"ExplodeSelection"));
  EXPECT_THAT(Selection(), ElementsAre(group));
  EXPECT_TRUE(drawing_.Model().Contains(group));
}

// The fault hits the second Item. The group is dissolved all the same, so the second line drops
// out of the selection while the first and third stay in member order.
TEST_F(ExplodeSelectionTest, AMemberThatCannotBeFetchedIsReportedAndTheOthersAreAdded) {
  auto first = build_.Line(u"SYMBOL", 0, 0, 1, 0);
  auto second = build_.Line(u"SYMBOL", 1, 0, 2, 0);
  auto third = build_.Line(u"SYMBOL", 2, 0, 3, 0);
  auto group = build_.Group({first, second, third});
  drawing_.Faults().Fail(group, u"Item", {}, 2);
  drawing_.SelectAll();

  form_.ExplodeSelection();

  EXPECT_THAT(drawing_.ReportedProcedures(), ElementsAre(u"ExplodeSelection"));
  EXPECT_THAT(Selection(), ElementsAre(first, third));
}

// A host that hands out a new selection set after every Add: the set it handed out
// before stops taking objects (a host may replace its active set at any time), while
// walks already started go on over the drawing's selection.
class ReplacingRad : public host::IRadApplication {
 public:
  // rad_ has to be set before Replace runs, since Replace asks it for the selection.
  explicit ReplacingRad(host::RadApplicationPtr rad) : rad_(std::move(rad)) { Replace(); }
  host::VBool Interactive() override { return rad_->Interactive(); }
  void Interactive(host::VBool value) override { rad_->Interactive(value); }
  std::shared_ptr<host::IHostApplication> Parent() override { return rad_->Parent(); }
  host::DocumentPtr ActiveDocument() override { return rad_->ActiveDocument(); }
  host::SelectSetPtr ActiveSelectSet() override { return current_; }
  host::DocumentsPtr Documents() override { return rad_->Documents(); }
  void SetCommandState(std::int32_t command, host::VBool& value) override {
    rad_->SetCommandState(command, value);
  }

 private:
  // A thin wrapper that lets one Add through. Counting and walking go straight to the drawing's
  // selection, so a walk begun on an old set also meets objects added through a newer one.
  class HandedOutSet : public host::ISelectSet {
   public:
    HandedOutSet(ReplacingRad& owner, host::SelectSetPtr selection)
        : owner_(owner), selection_(std::move(selection)) {}
    std::int32_t Count() override { return selection_->Count(); }
    void Add(const host::DrawingObjectPtr& object) override {
      // Later objects are dropped without an error, so code that held on to one set would show
      // only as missing objects.
      if (replaced_) return;
      selection_->Add(object);
      // The flag is set before Replace, which lets go of current_. That may be the last reference
      // to this set, so nothing of it may be touched afterwards.
      replaced_ = true;
      owner_.Replace();
    }
    host::SelectSetEnumeratorPtr NewEnum() override { return selection_->NewEnum(); }

   private:
    ReplacingRad& owner_;
    host::SelectSetPtr selection_;
    bool replaced_ = false;
  };

  // Each new set wraps the same selection of the wrapped application; only the right to one Add is
  // renewed.
  void Replace() { current_ = std::make_shared<HandedOutSet>(*this, rad_->ActiveSelectSet()); }

  host::RadApplicationPtr rad_;
  host::SelectSetPtr current_;
};

// Three additions are needed: the group from the CLASS insert, then `first` and `second`. With a
// set fetched once only the first of them would arrive, and the size check would fail.
TEST_F(ExplodeSelectionTest, AddsToTheSetTheHostHoldsActiveAtEachAdd) {
  build_.Insert(u"CLASS", "PIN", 0, 0);  // converted; its group stays whole
  auto first = build_.Line(u"SYMBOL", 0, 0, 1, 0);
  auto second = build_.Line(u"SYMBOL", 1, 0, 2, 0);
  auto group = build_.Group({first, second});
  drawing_.SelectAll();
  // The wrapper takes the form's former application object and keeps it alive, as all calls are
  // passed on to it.
  form_.m_oRADApp = std::make_shared<ReplacingRad>(form_.m_oRADApp);

  form_.ExplodeSelection();

  const auto selection = Selection();
  ASSERT_EQ(selection.size(), 3u);
  EXPECT_EQ(selection[0]->Type(), host::GroupType);
  EXPECT_EQ(selection[0]->Layer(), u"CLASS");
  EXPECT_EQ(selection[1], first);
  EXPECT_EQ(selection[2], second);
  EXPECT_FALSE(drawing_.Model().Contains(group));
  EXPECT_THAT(drawing_.ReportedProcedures(), IsEmpty());
}

}  // namespace
