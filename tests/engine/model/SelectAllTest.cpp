/*
 * Runs a table of changes to the selection or the drawing, each made in the middle of a walk or
 * just before it. Every change is tried twice on a fresh drawing, once after SelectAll and once
 * after adding the top-level objects one by one, and both runs must meet the same names and end
 * with the same count. Two further tests check membership straight after SelectAll and a selection
 * that outlives its drawing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/model/SelectSet.h"
#include "support/ModelTestSupport.h"

// SelectAll selects the drawing's top level without copying it; whatever then changes
// the set or the drawing must leave the walks, the order and the count what they are
// for a set that holds copies of the same objects.
namespace {

using engine::Builder;
using Names = std::vector<std::string>;

// Top level p1, g (m1 and m2), p2, c (a composite), p3.
struct Drawing {
  // The group is made after p2 but walked before it, since it takes the place of its members in
  // the drawing.
  Drawing() {
    b.Block("B", 0, 0, {Builder::PointEntity("0", 0, 0)});
    Name("p1", b.Point(u"L", 1, 1));
    const auto m1 = Name("m1", b.Point(u"M", 2, 2));
    const auto m2 = Name("m2", b.Point(u"M", 3, 3));
    Name("p2", b.Point(u"L", 4, 4));
    Name("g", b.Group({m1, m2}));
    Name("c", b.Insert(u"L", "B", 5, 5));
    Name("p3", b.Point(u"K", 50, 50));
  }
  // Returns the object so that a creating call can be wrapped in place. Objects made during a
  // change need a name too, or a walk that meets them reports "?".
  host::DrawingObjectPtr Name(const std::string& name, host::DrawingObjectPtr object) {
    names[object.get()] = name;
    objects[name] = object;
    return object;
  }
  // An object without a name shows up as "?" in the list of names met, so the comparison fails
  // there instead of the look up throwing.
  std::string NameOf(const host::DrawingObjectPtr& object) const {
    const auto found = names.find(object.get());
    return found != names.end() ? found->second : "?";
  }
  const host::DrawingObjectPtr& operator[](const std::string& name) { return objects.at(name); }
  engine::Model& model() { return *b.model(); }
  host::SelectSetPtr set() { return b.model()->ActiveSelectSet(); }

  Builder b;
  std::map<const host::IDrawingObject*, std::string> names;
  std::map<std::string, host::DrawingObjectPtr> objects;
};

enum class Selected { ByView, ByCopies };

void SelectEverything(Drawing& d, Selected how) {
  if (how == Selected::ByView) {
    d.model().SelectAll();
    return;
  }
  d.model().ClearSelection();
  // The set is cleared first and then filled in drawing order, so that its walk can match the one
  // after SelectAll.
  const auto top = d.model().Objects();
  for (const auto& object : top) d.set()->Add(object);
}

struct Change {
  const char* name;
  const char* when;  // made once the walk first meets this object; before the walk if empty
  std::function<void(Drawing&)> make;
  Names met;
  int count;  // the set's count after the walk
};

// The table is built once and shared by both runs of each change. The functions keep nothing of
// their own and work on the Drawing passed in.
const std::vector<Change>& Changes() {
  static const std::vector<Change> changes = {
      {"AddToTheSet",
       "p1",
       [](Drawing& d) { d.set()->Add(d.Name("x", d.b.Point(u"L", 9, 9))); },
       {"p1", "g", "p2", "c", "p3", "x"},
       6},
      {"RemoveFromTheSetAhead",
       "p1",
       [](Drawing& d) { d.model().Selection()->Remove(d["p2"].get()); },
       {"p1", "g", "c", "p3"},
       4},
      {"EraseFromTheDrawingAhead",
       "g",
       [](Drawing& d) { d.model().Remove(d["c"]); },
       {"p1", "g", "p2", "p3"},
       4},
      {"EraseFromTheDrawingOneMet",
       "p2",
       [](Drawing& d) { d.model().Remove(d["p1"]); },
       {"p1", "g", "p2", "c", "p3"},
       4},
      {"AppendToTheDrawingBefore",
       "",
       [](Drawing& d) { d.Name("y", d.b.Point(u"L", 8, 8)); },
       {"p1", "g", "p2", "c", "p3"},
       5},
      {"AppendToTheDrawingAtTheEnd",
       "p3",
       [](Drawing& d) { d.Name("y", d.b.Point(u"L", 8, 8)); },
       {"p1", "g", "p2", "c", "p3"},
       5},
      {"ExplodeTheGroup",
       "g",
       [](Drawing& d) {
         // The members have to be added while g still groups them. Ungrouping then takes g out of
         // the set, so the count is 5 + 2 - 1 = 6, although the walk met seven names.
         d.set()->Add(d["m1"]);
         d.set()->Add(d["m2"]);
         d["g"]->Ungroup();
       },
       {"p1", "g", "p2", "c", "p3", "m1", "m2"},
       6},
      {"UngroupAlone", "g", [](Drawing& d) { d["g"]->Ungroup(); }, {"p1", "g", "p2", "c", "p3"}, 4},
      {"ConvertTheComposite",
       "c",
       [](Drawing& d) { d.set()->Add(d.Name("k", d["c"]->Convert())); },
       {"p1", "g", "p2", "c", "p3", "k"},
       5},
      {"GroupSelectedObjects",
       "g",
       [](Drawing& d) {
         // Grouping p2 and p3 leaves both selected and doesn't select the new group, so the count
         // stays 5.
         d.model().AddGroup({d["p2"], d["p3"]});
       },
       {"p1", "g", "p2", "c", "p3"},
       5},
      {"SelectAllAgainAfterAnAppend",
       "g",
       [](Drawing& d) {
         // Selecting anew makes the running walk start over: p1 and g are met a second time, and
         // y, now part of the drawing, comes last.
         d.Name("y", d.b.Point(u"L", 8, 8));
         d.model().SelectAll();
       },
       {"p1", "g", "p1", "g", "p2", "c", "p3", "y"},
       6},
      {"SelectWindow",
       "p1",
       [](Drawing& d) { d.model().SelectWindow(1.5, 1.5, 3.5, 3.5); },
       {"p1", "g"},
       1},
      {"SelectLayers",
       "p2",
       [](Drawing& d) { d.model().SelectLayers({u"K"}); },
       {"p1", "g", "p2", "p3"},
       1},
      {"ClearTheSet", "g", [](Drawing& d) { d.model().ClearSelection(); }, {"p1", "g"}, 0},
  };
  return changes;
}

TEST(SelectAll, ChangedSelectionWalksAsOneOfCopies) {
  for (const Change& change : Changes()) {
    for (const Selected how : {Selected::ByView, Selected::ByCopies}) {
      SCOPED_TRACE(std::string(change.name) +
                   (how == Selected::ByView ? " by view" : " by copies"));
      // A new drawing for each run, as the changes erase, group and convert its objects.
      Drawing d;
      SelectEverything(d, how);
      const std::string when = change.when;
      bool made = when.empty();
      if (made) change.make(d);
      Names met;
      const auto walk = d.set()->NewEnum();
      while (const auto object = walk->Next()) {
        met.push_back(d.NameOf(object));
        // The flag keeps the change to one go. A walk that starts over meets the same name again,
        // and without the flag SelectAllAgainAfterAnAppend would restart it forever.
        if (!made && met.back() == when) {
          made = true;
          change.make(d);
        }
      }
      EXPECT_EQ(met, change.met);
      // The count can be lower than the number of names met, since an object may leave after the
      // walk has passed it.
      EXPECT_EQ(d.set()->Count(), change.count);
    }
  }
}

TEST(SelectAll, MembersAreFoundWithoutAChange) {
  Drawing d;
  d.model().SelectAll();
  auto& set = *d.model().Selection();
  for (const char* name : {"p1", "g", "p2", "c", "p3"}) EXPECT_TRUE(set.Contains(d[name].get()));
  // m1 is in the drawing only as a member of g, and SelectAll takes the top level alone.
  EXPECT_FALSE(set.Contains(d["m1"].get()));
  EXPECT_EQ(set.Count(), 5);
}

TEST(SelectAll, SelectionHeldBeyondItsDrawingKeepsItsObjects) {
  host::SelectSetPtr set;
  host::DrawingObjectPtr first;
  {
    // The Drawing, with its Builder and its maps, is gone at the end of this block; only the set
    // and p1 are held outside it.
    Drawing d;
    d.model().SelectAll();
    set = d.set();
    first = d["p1"];
  }
  const auto walk = set->NewEnum();
  EXPECT_EQ(walk->Next(), first);
  int rest = 0;
  while (walk->Next()) ++rest;
  // Five top-level objects less the one already taken from the walk.
  EXPECT_EQ(rest, 4);
  EXPECT_EQ(set->Count(), 5);
}

}  // namespace
