/*
 * Plans failures for chosen model calls and checks that these calls raise the planned error while
 * their neighbours go on working. A test builds a small drawing with Builder, takes the model's
 * plan from FaultsOf, registers a rule by target and operation name, then makes the call through
 * ErrorOf, which gives 0 when nothing is raised. A rule without an error of its own raises 5. The
 * rules live with the model, so they have to be registered after the objects they name exist and
 * before the calls they are to hit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/model/SelectSet.h"
#include "engine/testing/Faults.h"
#include "support/ModelTestSupport.h"

namespace {

using namespace test_support;
using engine::Builder;

struct OperationCase {
  // Serves twice: as the operation named in the rule and as the name of the generated test, so it
  // has to be unique in the table and plain ASCII letters.
  std::u16string operation;
  int kind;  // which object of the fixture: 0 line, 1 point, 2 text, 3 group, 4 composite
  std::function<void(const host::DrawingObjectPtr&)> call;
};

// Holds two equal sets of objects in one model. A rule is set on an object of the first set, and
// the same call on its counterpart in the second shows whether the rule reaches too far.
class FailedOperation : public testing::TestWithParam<OperationCase> {
 protected:
  void SetUp() override {
    b.Block("B", 0, 0, {Builder::PointEntity("0", 0, 0)});
    // The order is what OperationCase::kind indexes: kind 3 is the group and kind 4 the insert of
    // block B. Reordering this list means renumbering the cases.
    objects = {b.Line(u"L", 0, 0, 1, 0), b.Point(u"L", 0, 0), b.Text(u"L", u"T", 0, 0),
               b.Group({b.Point(u"L", 1, 1)}), b.Insert(u"L", "B", 0, 0)};
    // Built with the same arguments and in the same order as objects, so one index picks the
    // counterpart of the target.
    twins = {b.Line(u"L", 0, 0, 1, 0), b.Point(u"L", 0, 0), b.Text(u"L", u"T", 0, 0),
             b.Group({b.Point(u"L", 1, 1)}), b.Insert(u"L", "B", 0, 0)};
  }
  Builder b;
  std::vector<host::DrawingObjectPtr> objects, twins;
};

TEST_P(FailedOperation, RaisesTheChosenErrorOnTheChosenObjectOnly) {
  const auto& c = GetParam();
  const auto target = objects[static_cast<std::size_t>(c.kind)];
  // The error is spelled out here, unlike the default 5, so that number, source and description
  // can each be seen to arrive unchanged.
  engine::FaultsOf(*b.model()).Fail(target, c.operation, host::HostError(1234, u"Src", u"Desc"));
  try {
    c.call(target);
    // Leaves the test at once, so a call that raises nothing is reported here and the checks on
    // the twin are skipped.
    FAIL() << "no error raised";
  } catch (const host::HostError& e) {
    EXPECT_EQ(e.Number(), 1234);
    EXPECT_EQ(e.Source(), u"Src");
    EXPECT_EQ(e.Description(), u"Desc");
  }
  // Same operation, same kind and same model as the target, but another object: an error here
  // would mean that the rule matched by name alone.
  EXPECT_EQ(ErrorOf([&] { c.call(twins[static_cast<std::size_t>(c.kind)]); }), 0);
  // One error in all, even for cases that make two calls, such as GetEndPoints, which goes through
  // GetGeometry first.
  EXPECT_EQ(engine::FaultsOf(*b.model()).Raised(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FailedOperation,
    testing::Values(OperationCase{u"Type", 0, [](const auto& o) { o->Type(); }},
                    OperationCase{u"Layer", 1, [](const auto& o) { o->Layer(); }},
                    OperationCase{u"Range", 2, [](const auto& o) { RangeOf(o); }},
                    OperationCase{u"GetOrigin", 2,
                                  [](const auto& o) {
                                    double x, y, z;
                                    o->GetOrigin(x, y, z);
                                  }},
                    OperationCase{u"Text", 2, [](const auto& o) { o->Text(); }},
                    OperationCase{u"GetGeometry", 0, [](const auto& o) { o->GetGeometry(); }},
                    OperationCase{u"GetEndPoints", 0,
                                  [](const auto& o) {
                                    double v[4];
                                    // The rule names the line, yet the call that fails is made on
                                    // the geometry taken from it. GetGeometry itself has to pass,
                                    // since its name is a different operation.
                                    o->GetGeometry()->GetEndPoints(v[0], v[1], v[2], v[3]);
                                  }},
                    OperationCase{u"MinDistanceFromPoint", 1,
                                  [](const auto& o) { DistanceFrom(o, 0, 0); }},
                    OperationCase{u"x", 1, [](const auto& o) { o->x(); }},
                    OperationCase{u"y", 1, [](const auto& o) { o->y(); }},
                    OperationCase{u"Count", 3, [](const auto& o) { o->Count(); }},
                    OperationCase{u"Item", 3,
                                  [](const auto& o) {
                                    // The group has a single member, so 1 is a valid position and
                                    // the error can come from the rule alone.
                                    std::int32_t one = 1;
                                    o->Item(one);
                                  }},
                    OperationCase{u"Ungroup", 3, [](const auto& o) { o->Ungroup(); }},
                    OperationCase{u"Convert", 4, [](const auto& o) { o->Convert(); }},
                    OperationCase{u"IsAttributeSetPresent", 0,
                                  [](const auto& o) { o->IsAttributeSetPresent(u"S"); }},
                    OperationCase{u"AttributeSets", 0, [](const auto& o) { o->AttributeSets(); }}),
    [](const auto& info) {
      std::string name;
      // The narrowing cast keeps the name intact only because the operations are ASCII.
      for (char16_t ch : info.param.operation) name += static_cast<char>(ch);
      return name;
    });

TEST(Faults, AFailedConvertOrUngroupChangesNothing) {
  Builder b;
  b.Block("B", 0, 0, {Builder::PointEntity("0", 0, 0)});
  const auto insert = b.Insert(u"L", "B", 0, 0);
  const auto group = b.Group({b.Point(u"L", 0, 0)});
  // Selects both objects first, so the count at the end also shows that the failed calls left the
  // selection alone.
  b.model()->SelectAll();
  engine::FaultsOf(*b.model()).Fail(insert, u"Convert");
  engine::FaultsOf(*b.model()).Fail(group, u"Ungroup");
  EXPECT_EQ(ErrorOf([&] { insert->Convert(); }), 5);
  EXPECT_EQ(ErrorOf([&] { group->Ungroup(); }), 5);
  // Still the insert and the group, in their old order: no converted pieces have been added and
  // the group's point has not moved up to the top level.
  EXPECT_EQ(b.model()->Objects(), (std::vector<host::DrawingObjectPtr>{insert, group}));
  EXPECT_EQ(b.model()->Selection()->Count(), 2);
}

TEST(Faults, OnlyTheNthMatchingCallFails) {
  Builder b;
  const auto p = b.Point(u"L", 0, 0), q = b.Point(u"L", 1, 1);
  // A null target matches calls on any object, the empty braces keep the default error, and 2
  // picks the second match. The count runs across objects: p is call one and passes, q is call two
  // and raises 5, p again is call three and passes.
  engine::FaultsOf(*b.model()).Fail(nullptr, u"Layer", {}, 2);
  EXPECT_EQ(ErrorOf([&] { p->Layer(); }), 0);
  EXPECT_EQ(ErrorOf([&] { q->Layer(); }), 5);
  EXPECT_EQ(ErrorOf([&] { p->Layer(); }), 0);
}

TEST(Faults, AttributeCallsFailByTheirSetAndAttribute) {
  Builder b;
  const auto object = b.Point(u"L", 0, 0);
  auto& faults = engine::FaultsOf(*b.model());
  // Three rules on one object, told apart by what they name: a set alone, or a set together with
  // one of its attributes.
  faults.FailAttributeSetAdd(object, u"Refused");
  faults.FailAdd(object, u"_ConnectPoint", u"Tooltip");
  faults.FailAttributeValue(object, u"_ConnectPoint", u"AngleCount");

  const auto sets = object->AttributeSets();
  EXPECT_EQ(ErrorOf([&] { sets->Add(u"Refused"); }), 5);
  const auto cp = sets->Add(u"_ConnectPoint");
  EXPECT_EQ(ErrorOf([&] { cp->Add(u"Tooltip", 8); }), 5);
  const auto count = cp->Add(u"AngleCount", 3);
  const auto a1 = cp->Add(u"A1", 5);
  // Passing an argument makes Value a write; AngleCount was added without trouble, so adding an
  // attribute and setting it fail independently.
  EXPECT_EQ(ErrorOf([&] { count->Value(host::Variant::I2(4)); }), 5);
  EXPECT_EQ(ErrorOf([&] { a1->Value(host::Variant::I2(0)); }), 0);
  // AngleCount and A1 are there; the refused Tooltip left no entry behind.
  EXPECT_EQ(cp->Count(), 2);
  EXPECT_FALSE(host::IsTrue(object->IsAttributeSetPresent(u"Refused")));
}

TEST(Faults, CountOnAnAttributeSetIsNotAGroupsCount) {
  Builder b;
  const auto object = b.Point(u"L", 0, 0);
  const auto set = object->AttributeSets()->Add(u"S");
  engine::FaultRule rule;
  // The target is the drawing object that owns the set, not the set itself; the level says where
  // below it the call is made.
  rule.target = object.get();
  rule.operation = u"Count";
  rule.level = engine::FaultLevel::AttributeSet;
  engine::FaultsOf(*b.model()).Add(rule);
  EXPECT_EQ(ErrorOf([&] { set->Count(); }), 5);
  // The collection of sets has a Count as well, for the same object, and the rule's level keeps it
  // out of reach.
  EXPECT_EQ(ErrorOf([&] { object->AttributeSets()->Count(); }), 0);
}

TEST(Faults, SelectionSetCallsFailToo) {
  Builder b;
  const auto p = b.Point(u"L", 0, 0), q = b.Point(u"L", 1, 1);
  b.model()->SelectAll();
  const auto set = b.model()->ActiveSelectSet();
  auto& faults = engine::FaultsOf(*b.model());
  // Registered on the select set, although Next is called on the enumerator made from it. The
  // first Next gives p, the second raises 5 and the third gives q.
  faults.Fail(set, u"Next", {}, 2);
  const auto walk = set->NewEnum();
  EXPECT_EQ(walk->Next(), p);
  EXPECT_EQ(ErrorOf([&] { walk->Next(); }), 5);
  EXPECT_EQ(walk->Next(), q);  // the failed call consumed nothing
  faults.Fail(set, u"Add");
  const auto r = b.Point(u"L", 2, 2);
  EXPECT_EQ(ErrorOf([&] { set->Add(r); }), 5);
  // Still p and q: the refused Add did not put r in.
  EXPECT_EQ(b.model()->Selection()->Count(), 2);
  faults.Fail(set, u"NewEnum");
  EXPECT_EQ(ErrorOf([&] { set->NewEnum(); }), 5);
  faults.Clear();
  EXPECT_EQ(ErrorOf([&] { set->Add(r); }), 0);
  // Clear also resets the counter, which stood at three after the failed Next, Add and NewEnum.
  EXPECT_EQ(faults.Raised(), 0);
}

}  // namespace

namespace engine {
namespace {

// A production model carries no plan: the engine checks nothing until a test asks.
TEST(Faults, AModelHasNoPlanUntilATestAsksForOne) {
  auto model = Model::Create();
  // Has to be asked before FaultsOf, because that call installs the plan; later calls give back
  // the same one.
  EXPECT_EQ(model->InstalledCallCheck(), nullptr);
  FaultPlan& plan = FaultsOf(*model);
  EXPECT_EQ(model->InstalledCallCheck(), &plan);
  EXPECT_EQ(&FaultsOf(*model), &plan);
}

}  // namespace
}  // namespace engine
