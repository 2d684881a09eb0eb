/*
 * Checks how a group behaves among the objects of a model: which layer it answers with, how its
 * members are numbered, where it stands in the object list, and what Ungroup and Remove do to the
 * list and to the select sets. Objects come from Builder and land in the list in the order they
 * are made, which is what the expected lists rely on. Refused calls are read through ErrorOf as
 * error numbers, 0 meaning none. The last part tables, for five kinds of object, which operations
 * raise 438.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/model/SelectSet.h"
#include "support/ModelTestSupport.h"

namespace {

using namespace test_support;
using engine::Builder;
using Objects = std::vector<host::DrawingObjectPtr>;

struct LayerCase {
  std::string name;
  std::vector<std::u16string> memberLayers;
  std::u16string expected;
};

class GroupLayer : public testing::TestWithParam<LayerCase> {};

TEST_P(GroupLayer, IsTheMembersCommonLayerElseZero) {
  Builder b;
  Objects members;
  for (const auto& layer : GetParam().memberLayers) members.push_back(b.Point(layer, 0, 0));
  EXPECT_EQ(b.Group(members)->Layer(), GetParam().expected);
}

// The comparison is exact, so "CLASS" and "class" count as different layers and give "0". An empty
// group has no common layer and gives "0" too.
INSTANTIATE_TEST_SUITE_P(Groups, GroupLayer,
                         testing::Values(LayerCase{"AllOnOne", {u"CLASS", u"CLASS"}, u"CLASS"},
                                         LayerCase{"Mixed", {u"CLASS", u"POINTS"}, u"0"},
                                         LayerCase{"CaseCounts", {u"CLASS", u"class"}, u"0"},
                                         LayerCase{"Single", {u"EXTENT"}, u"EXTENT"},
                                         LayerCase{"Empty", {}, u"0"}),
                         [](const auto& info) { return info.param.name; });

TEST(Group, NestedGroupCountsByItsOwnLayer) {
  Builder b;
  const auto inner = b.Group({b.Point(u"A", 0, 0), b.Point(u"A", 1, 1)});
  // The inner group answers "A" because both its points do, and that answer is compared with the
  // line's "A"; the outer group needs no look at the points themselves to be right.
  EXPECT_EQ(b.Group({inner, b.Line(u"A", 0, 0, 1, 1)})->Layer(), u"A");
}

TEST(Group, ItemCountsFromOneAndRaisesOutsideTheMembers) {
  Builder b;
  const auto p = b.Point(u"L", 0, 0), q = b.Point(u"L", 1, 1);
  // The members are given against their creation order, so Item(1) being q shows that the group
  // keeps the order it was given.
  const auto group = b.Group({q, p});
  EXPECT_EQ(group->Count(), 2);
  std::int32_t i = 1;
  EXPECT_EQ(group->Item(i), q);
  i = 2;
  EXPECT_EQ(group->Item(i), p);
  // With two members the valid positions are 1 and 2, so 0, 3 and -1 lie just below, just above
  // and on the negative side; they raise 9.
  for (std::int32_t bad : {0, 3, -1}) EXPECT_EQ(ErrorOf([&] { group->Item(bad); }), 9) << bad;
}

TEST(Group, StandsWhereItsFirstMemberStoodAndHoldsItsMembersAway) {
  Builder b;
  const auto a = b.Point(u"L", 0, 0), m1 = b.Point(u"L", 1, 1), c = b.Point(u"L", 2, 2),
             m2 = b.Point(u"L", 3, 3);
  // Before this the list is a, m1, c, m2. The group takes the earliest place held by a member,
  // that of m1, even though m2 is named first.
  const auto group = b.Group({m2, m1});
  EXPECT_EQ(b.model()->Objects(), (Objects{a, group, c}));
  // AllObjects goes down into groups: the group, then its members in the group's order, then the
  // next top-level object.
  EXPECT_EQ(b.model()->AllObjects(), (Objects{a, group, m2, m1, c}));
  EXPECT_TRUE(b.model()->Contains(m1));
}

TEST(Group, RefusesMembersItCannotTake) {
  Builder b;
  const auto p = b.Point(u"L", 0, 0);
  // The same object twice is refused, and p stays free: the group made from it further down
  // succeeds.
  EXPECT_EQ(ErrorOf([&] { b.Group({p, p}); }), 5);
  Builder other;
  // The point belongs to another builder's model, so this one cannot take it.
  EXPECT_EQ(ErrorOf([&] { b.Group({other.Point(u"L", 0, 0)}); }), 5);
  b.Group({p});
  EXPECT_EQ(ErrorOf([&] { b.Group({p}); }), 5);  // already inside a group
}

TEST(Ungroup, MembersTakeTheGroupsPlaceAndTheGroupLeavesEverySet) {
  Builder b;
  const auto a = b.Point(u"L", 0, 0), m1 = b.Point(u"L", 1, 1), m2 = b.Point(u"L", 2, 2);
  const auto group = b.Group({m1, m2});
  const auto z = b.Point(u"L", 3, 3);
  const auto& model = b.model();
  model->SelectAll();
  const auto other = model->NewSelectSet();
  // The group is now in two sets, the selection (a, group, z) and this one, and Ungroup has to
  // clear it from both.
  other->Add(group);

  group->Ungroup();

  EXPECT_EQ(model->Objects(), (Objects{a, m1, m2, z}));
  // The members do not inherit the group's selection; a and z are what is left.
  EXPECT_EQ(model->Selection()->Items(), (Objects{a, z}));
  EXPECT_EQ(other->Count(), 0);
  EXPECT_FALSE(model->Contains(group));
  // The host may still hold the dissolved group: it answers as empty, and a second Ungroup raises
  // 5.
  EXPECT_EQ(group->Count(), 0);
  EXPECT_EQ(ErrorOf([&] { group->Ungroup(); }), 5);
}

TEST(Ungroup, ANestedGroupDissolvesIntoItsParent) {
  Builder b;
  const auto m1 = b.Point(u"L", 1, 1), m2 = b.Point(u"L", 2, 2), m3 = b.Point(u"L", 3, 3);
  const auto inner = b.Group({m1, m2});
  const auto outer = b.Group({inner, m3});
  inner->Ungroup();
  // The two members of inner replace it at its own position, so outer goes from {inner, m3} to
  // {m1, m2, m3} and nothing comes up to the top level.
  ASSERT_EQ(outer->Count(), 3);
  std::int32_t i = 1;
  EXPECT_EQ(outer->Item(i), m1);
  EXPECT_EQ(b.model()->Objects(), (Objects{outer}));
}

TEST(Ungroup, AnEmptyGroupJustLeaves) {
  Builder b;
  const auto group = b.Group({});
  group->Ungroup();
  EXPECT_TRUE(b.model()->Objects().empty());
}

TEST(Remove, TakesAGroupAndItsMembersOutOfEverySet) {
  Builder b;
  const auto m1 = b.Point(u"L", 1, 1);
  const auto group = b.Group({m1});
  const auto& model = b.model();
  model->Selection()->Add(group);
  // A member can be selected beside its group, so Remove has to look for the members in the sets
  // as well.
  model->Selection()->Add(m1);
  model->Remove(group);
  EXPECT_TRUE(model->Objects().empty());
  EXPECT_EQ(model->Selection()->Count(), 0);
  EXPECT_FALSE(model->Contains(m1));
  // The removed group kept its member, so adding it back makes m1 part of the model again without
  // naming it.
  model->AddObject(group);
  EXPECT_EQ(model->Objects(), (Objects{group}));
  EXPECT_TRUE(model->Contains(m1));
}

// What each family answers; everything else raises 438.
struct SupportCase {
  std::string name;
  std::function<void(const host::DrawingObjectPtr&)> call;
  std::vector<std::int32_t> errors;  // for line, point, text box, group, composite
};

class Support : public testing::TestWithParam<SupportCase> {};

// Runs one operation on a fresh object of each kind and compares the whole row of error numbers.
// The objects stand in the column order of SupportCase::errors; changing one order without the
// other shifts the results.
TEST_P(Support, OperationsAKindDoesNotHaveRaise438) {
  Builder b;
  b.Block("B", 0, 0, {Builder::PointEntity("0", 0, 0)});
  const Objects objects{b.Line(u"L", 0, 0, 1, 0), b.Point(u"L", 0, 0), b.Text(u"L", u"T", 0, 0),
                        b.Group({b.Point(u"L", 1, 1)}), b.Insert(u"L", "B", 0, 0)};
  std::vector<std::int32_t> errors;
  for (const auto& o : objects) errors.push_back(ErrorOf([&] { GetParam().call(o); }));
  EXPECT_EQ(errors, GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, Support,
    testing::Values(
        SupportCase{"x", [](const auto& o) { o->x(); }, {438, 0, 438, 438, 438}},
        SupportCase{"y", [](const auto& o) { o->y(); }, {438, 0, 438, 438, 438}},
        SupportCase{"Text", [](const auto& o) { o->Text(); }, {438, 438, 0, 438, 438}},
        SupportCase{"GetOrigin",
                    [](const auto& o) {
                      double x, y, z;
                      o->GetOrigin(x, y, z);
                    },
                    {438, 438, 0, 438, 438}},
        SupportCase{"Count", [](const auto& o) { o->Count(); }, {438, 438, 438, 0, 438}},
        SupportCase{"Ungroup", [](const auto& o) { o->Ungroup(); }, {438, 438, 438, 0, 438}},
        SupportCase{"Convert", [](const auto& o) { o->Convert(); }, {438, 438, 438, 438, 0}},
        SupportCase{"RangeAndGeometry",
                    [](const auto& o) {
                      // Range and distance are asked of all five kinds, so this row is all zeros.
                      RangeOf(o);
                      DistanceFrom(o, 0, 0);
                    },
                    {0, 0, 0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
