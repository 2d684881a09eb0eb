#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/model/SelectSet.h"
#include "support/ModelTestSupport.h"

namespace {

using namespace test_support;
using engine::Builder;
using Objects = std::vector<host::DrawingObjectPtr>;

// Walks the set, calling `visit` on each object met, and returns the objects met.
Objects Walk(const host::SelectSetPtr& set,
             const std::function<void(const host::DrawingObjectPtr&)>& visit = {}) {
  Objects met;
  const auto walk = set->NewEnum();
  while (auto object = walk->Next()) {
    met.push_back(object);
    if (visit) visit(object);
  }
  return met;
}

class LiveWalk : public testing::Test {
 protected:
  void SetUp() override {
    b.Block("B", 0, 0, {Builder::PointEntity("0", 0, 0), Builder::PointEntity("0", 1, 0)});
    a = b.Line(u"L", 0, 0, 1, 0);
    c = b.Insert(u"L", "B", 0, 0);
    d = b.Point(u"L", 5, 5);
    model()->SelectAll();
    set = model()->ActiveSelectSet();
  }
  const std::shared_ptr<engine::Model>& model() { return b.model(); }

  Builder b;
  host::DrawingObjectPtr a, c, d;
  host::SelectSetPtr set;
};

TEST_F(LiveWalk, MeetsObjectsAddedDuringTheWalkAfterTheOnesThere) {
  const auto extra = b.Point(u"L", 9, 9);
  const auto met = Walk(set, [&](const auto& o) {
    if (o == a) set->Add(extra);
  });
  EXPECT_EQ(met, (Objects{a, c, d, extra}));
}

TEST_F(LiveWalk, AnObjectIsInTheSetOnce) {
  set->Add(a);
  set->Add(c);
  EXPECT_EQ(set->Count(), 3);
  // Adding one already met does not bring it round again.
  EXPECT_EQ(Walk(set, [&](const auto& o) { set->Add(o); }), (Objects{a, c, d}));
}

TEST_F(LiveWalk, AnObjectThatLeavesIsNotMetAndTheWalkGoesOn) {
  EXPECT_EQ(Walk(set,
                 [&](const auto& o) {
                   if (o == a) model()->Remove(c);
                 }),
            (Objects{a, d}));
}

TEST_F(LiveWalk, ConvertingTheCurrentObjectKeepsTheWalkGoing) {
  host::DrawingObjectPtr group;
  const auto met = Walk(set, [&](const auto& o) {
    if (o->Type() == host::ConvertibleType) {
      group = o->Convert();
      set->Add(group);
    }
  });
  EXPECT_EQ(met, (Objects{a, c, d, group}));
  EXPECT_EQ(set->Count(), 3);  // a, d and the group; the composite has left
}

// The explosion pattern: add the members, then dissolve the group, all while walking.
TEST_F(LiveWalk, UngroupingTheCurrentGroupMeetsItsMembersLater) {
  model()->ClearSelection();
  const auto m1 = b.Point(u"L", 1, 1), m2 = b.Point(u"L", 2, 2);
  const auto group = b.Group({m1, m2});
  set->Add(group);
  set->Add(a);
  const auto met = Walk(set, [&](const auto& o) {
    if (o->Type() != host::GroupType) return;
    for (std::int32_t i = 1; i <= o->Count(); ++i) set->Add(o->Item(i));
    o->Ungroup();
  });
  EXPECT_EQ(met, (Objects{group, a, m1, m2}));
  EXPECT_EQ(model()->Selection()->Items(), (Objects{a, m1, m2}));
}

TEST_F(LiveWalk, AnObjectThatLeavesAndComesBackIsMetAgainAtTheEnd) {
  const auto met = Walk(set, [&](const auto& o) {
    if (o == c) {
      model()->Selection()->Remove(a.get());
      set->Add(a);
    }
  });
  EXPECT_EQ(met, (Objects{a, c, d, a}));
}

TEST_F(LiveWalk, WalksAreIndependent) {
  const auto first = set->NewEnum();
  EXPECT_EQ(first->Next(), a);
  EXPECT_EQ(Walk(set), (Objects{a, c, d}));
  EXPECT_EQ(first->Next(), c);
}

// A borrowed walk shares the object it just met wherever the set stands by then: still
// a view of the drawing, made entries of its own, changed around the object, or made
// anew with it.
TEST_F(LiveWalk, SharingFindsTheObjectJustMetAfterChangesAroundIt) {
  struct Case {
    const char* name;
    bool asEntries;                // the set made entries before the walk, not a view
    std::function<void()> change;  // when the walk has just met c
    bool stays;                    // c is still in the set
  };
  const auto leave = [this](const host::DrawingObjectPtr& o) {
    model()->Selection()->Remove(o.get());
  };
  const Case cases[] = {
      {"view, unchanged", false, [] {}, true},
      {"entries, unchanged", true, [] {}, true},
      {"view made entries by an add", false, [this] { set->Add(b.Point(u"L", 7, 7)); }, true},
      {"an earlier one left", true, [&] { leave(a); }, true},
      {"a later one left", true, [&] { leave(d); }, true},
      {"it left", true, [&] { leave(c); }, false},
      {"it left a view", false, [&] { leave(c); }, false},
      {"it left and came back", true,
       [&] {
         leave(c);
         set->Add(c);
       },
       true},
      {"the drawing selected anew", false, [this] { model()->SelectAll(); }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    model()->SelectAll();
    if (k.asEntries) model()->Selection()->Materialise();
    const auto walk = set->NewEnum();
    host::DrawingObjectPtr held;
    host::IDrawingObject* object = nullptr;
    do {
      object = walk->NextBorrowed(held);
    } while (object != nullptr && object != c.get());
    ASSERT_EQ(object, c.get());
    k.change();
    EXPECT_EQ(walk->Share(held), k.stays ? c : nullptr);
  }
}

TEST_F(LiveWalk, AddingNoObjectRaisesObjectRequired) {
  EXPECT_EQ(ErrorOf([&] { set->Add(nullptr); }), 424);
}

TEST(Selection, HelpersSelectTopLevelObjectsInDrawingOrder) {
  Builder b;
  const auto line = b.Line(u"A", 0, 0, 1, 1);
  const auto m1 = b.Point(u"B", 5, 5);
  const auto m2 = b.Point(u"B", 50, 50);
  const auto group = b.Group({m1, m2});
  const auto text = b.Text(u"C", u"T", 2, 2);
  const auto& model = b.model();

  model->SelectAll();
  EXPECT_EQ(model->Selection()->Items(), (Objects{line, group, text}));
  model->SelectWindow(10, 10, -1, -1);  // corners in any order; the group reaches out to 50
  EXPECT_EQ(model->Selection()->Items(), (Objects{line, text}));
  model->SelectLayers({u"B", u"C"});
  EXPECT_EQ(model->Selection()->Items(), (Objects{group, text}));
  model->SelectLayers({u"c"});  // exact names
  EXPECT_EQ(model->Selection()->Count(), 0);
  model->SelectAll();
  model->ClearSelection();
  EXPECT_EQ(model->Selection()->Count(), 0);
}

// Many members, so that the set's table grows and its look ups run into each other;
// taking members out in an order unlike the one they came in must keep every other
// one found.
TEST(Selection, KeepsManyMembersThroughRemovalsAndReturns) {
  Builder b;
  Objects all;
  for (int i = 0; i < 3000; ++i) all.push_back(b.Point(u"P", i, 0));
  const auto& model = b.model();
  model->SelectAll();
  auto& set = *model->Selection();
  Objects expected;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (i % 3 == 1 || i % 7 == 0) {
      set.Remove(all[i].get());
    } else {
      expected.push_back(all[i]);
    }
  }
  for (std::size_t i = all.size(); i-- > 0;) {
    if (i % 7 == 0) set.Insert(all[i]);  // back in, after the rest
  }
  for (std::size_t i = all.size(); i-- > 0;) {
    if (i % 7 == 0) expected.push_back(all[i]);
  }
  set.Remove(all[1].get());  // not a member: nothing happens
  EXPECT_EQ(set.Items(), expected);
  for (std::size_t i = 0; i < all.size(); ++i)
    EXPECT_EQ(set.Contains(all[i].get()), i % 3 != 1 || i % 7 == 0) << "object " << i;
  set.Clear();
  EXPECT_EQ(set.Count(), 0);
  EXPECT_FALSE(set.Contains(all[0].get()));
}

}  // namespace
