#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/model/Objects.h"
#include "engine/model/XData.h"
#include "support/ModelTestSupport.h"

// Objects whose attribute sets are alike share them; each must still see only its own
// changes, whatever the other does.
namespace {

using engine::Builder;
using host::Variant;

// The sets every object of these tests starts with: S with the Long A = 1.
void GiveSets(const host::DrawingObjectPtr& object) {
  object->AttributeSets()->Add(u"S")->Add(u"A", 3)->Value(Variant::I4(1));
}

const engine::ObjectBase& Engine(const host::DrawingObjectPtr& object) {
  return dynamic_cast<const engine::ObjectBase&>(*object);
}

struct ChangeCase {
  std::string name;
  std::function<void(const host::DrawingObjectPtr&)> change;
  std::int32_t sets, attributes;  // what the changed object has then
  Variant value;                  // and its A
};

class SharedSets : public testing::TestWithParam<ChangeCase> {};

TEST_P(SharedSets, AChangeToOneObjectLeavesTheOtherAsItWas) {
  Builder b;
  const auto first = b.Point(u"L", 0, 0), second = b.Point(u"L", 1, 0);
  GiveSets(first);
  GiveSets(second);
  const auto before = engine::ToXData(Engine(first).Sets());
  GetParam().change(second);

  EXPECT_EQ(first->AttributeSets()->Count(), 1);
  EXPECT_EQ(first->AttributeSets(u"S")->Count(), 1);
  EXPECT_EQ(first->AttributeSets(u"S")->Item(u"A")->Value(), Variant::I4(1));
  EXPECT_EQ(engine::ToXData(Engine(first).Sets()), before);
  EXPECT_EQ(second->AttributeSets()->Count(), GetParam().sets);
  EXPECT_EQ(second->AttributeSets(u"S")->Count(), GetParam().attributes);
  EXPECT_EQ(second->AttributeSets(u"S")->Item(u"A")->Value(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SharedSets,
    testing::Values(
        ChangeCase{"Value",
                   [](const auto& o) { o->AttributeSets(u"S")->Item(1)->Value(Variant::I4(2)); }, 1,
                   1, Variant::I4(2)},
        ChangeCase{"NewAttribute", [](const auto& o) { o->AttributeSets(u"S")->Add(u"B", 8); }, 1,
                   2, Variant::I4(1)},
        ChangeCase{"NewSet", [](const auto& o) { o->AttributeSets()->Add(u"T"); }, 2, 1,
                   Variant::I4(1)},
        ChangeCase{"SameValueAgain",
                   [](const auto& o) { o->AttributeSets(u"S")->Item(1)->Value(Variant::I2(1)); }, 1,
                   1, Variant::I4(1)}),
    [](const auto& info) { return info.param.name; });

// Values alike to the bit are shared; 0 and -0 are written differently and must not be.
TEST(SharedSets, ZeroAndNegativeZeroStayApart) {
  Builder b;
  const auto zero = b.Point(u"L", 0, 0), negative = b.Point(u"L", 1, 0);
  for (const auto& [object, value] : {std::pair{zero, 0.0}, std::pair{negative, -0.0}}) {
    object->AttributeSets()->Add(u"S")->Add(u"D", 5)->Value(Variant::R8(value));
  }
  EXPECT_FALSE(std::signbit(zero->AttributeSets(u"S")->Item(1)->Value().AsR8()));
  EXPECT_TRUE(std::signbit(negative->AttributeSets(u"S")->Item(1)->Value().AsR8()));
}

// More changes than are remembered at once: what is forgotten is made again, and every
// object keeps what it was given.
TEST(SharedSets, ManyDifferentValuesEachStayWithTheirObject) {
  Builder b;
  std::vector<host::DrawingObjectPtr> objects;
  for (int i = 0; i < 3000; ++i) {
    objects.push_back(b.Point(u"L", i, 0));
    objects.back()->AttributeSets()->Add(u"S")->Add(u"A", 3)->Value(Variant::I4(i % 1500));
  }
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(objects[static_cast<std::size_t>(i)]->AttributeSets(u"S")->Item(1)->Value(),
              Variant::I4(i % 1500))
        << i;
  }
}

// Objects going the same way share tables whose counts the memo hands over in batches:
// however many went, each keeps what it was given after the memo has forgotten the way,
// and what they still share is let go with the last of them.
TEST(SharedSets, ObjectsGoingTheSameWayKeepTheirSetsAfterTheWayIsForgotten) {
  for (const int count : {1, 63, 64, 65, 128, 129, 300}) {
    Builder b;
    std::vector<host::DrawingObjectPtr> objects;
    for (int i = 0; i < count; ++i) {
      objects.push_back(b.Point(u"L", i, 0));
      const auto set = objects.back()->AttributeSets()->Add(u"S");
      set->Add(u"A", 3)->Value(Variant::I4(7));
      set->Add(u"B", 8)->Value(Variant::Str(u"b"));
    }
    // Enough other changes to make the memo forget the way the objects went.
    const auto other = b.Point(u"L", -1, 0)->AttributeSets()->Add(u"T")->Add(u"X", 3);
    for (int i = 0; i < 3000; ++i) other->Value(Variant::I4(i));
    for (const auto& object : objects) {
      const auto set = object->AttributeSets(u"S");
      ASSERT_EQ(set->Item(u"A")->Value(), Variant::I4(7)) << count;
      ASSERT_EQ(set->Item(u"B")->Value(), Variant::Str(u"b")) << count;
    }
    EXPECT_EQ(Engine(objects.front()).Sets().Table(), Engine(objects.back()).Sets().Table());
  }
}

// A group made of a composite starts with the composite's sets; changing them is the
// group's own affair.
TEST(SharedSets, AConvertedGroupsSetsAreItsOwn) {
  Builder b;
  b.Block("B", 0, 0, {Builder::LineEntity("0", 0, 0, 1, 0)});
  const auto insert = b.Insert(u"L", "B", 0, 0);
  GiveSets(insert);
  const auto group = insert->Convert();
  EXPECT_EQ(group->AttributeSets(u"S")->Item(u"A")->Value(), Variant::I4(1));
  group->AttributeSets(u"S")->Item(u"A")->Value(Variant::I4(2));
  EXPECT_EQ(Engine(insert).Sets().Find(u"S")->attributes.at(0).value, Variant::I4(1));
  EXPECT_EQ(group->AttributeSets(u"S")->Item(u"A")->Value(), Variant::I4(2));
}

// The extended data made of shared sets is shared too, until an entity changes its own.
TEST(SharedXData, ACopyChangedAloneLeavesTheOriginal) {
  Builder b;
  const auto object = b.Point(u"L", 0, 0);
  GiveSets(object);
  const dxf::XDataList original = engine::ToXData(Engine(object).Sets());
  for (const auto& change : std::vector<std::function<void(dxf::XDataList&)>>{
           [](auto& x) { x[0].name = "X"; },
           [](auto& x) { x.back().values.clear(); },
           [](auto& x) {
             x.push_back({"T", {}});
           },
           [](auto& x) { x.begin()->name = "Y"; },
           [](auto& x) { x.Edit().clear(); },
       }) {
    dxf::XDataList copy = engine::ToXData(Engine(object).Sets());
    change(copy);
    EXPECT_NE(copy, original);
    EXPECT_EQ(engine::ToXData(Engine(object).Sets()), original);
    ASSERT_EQ(original.size(), 1u);
    EXPECT_EQ(original[0].name, "S");
    EXPECT_EQ(original[0].values.size(), 2u);
  }
}

}  // namespace

namespace {

// Sets copied onto an object that has some already: missing sets and attributes are
// added, existing attributes take the value in their own type where they can.
TEST(SharedSets, CopiedSetsJoinTheOnesThere) {
  Builder b;
  const auto from = b.Point(u"L", 0, 0), to = b.Point(u"L", 1, 0);
  const auto source = from->AttributeSets()->Add(u"S");
  source->Add(u"Number", 8)->Value(Variant::Str(u"7"));
  source->Add(u"Word", 8)->Value(Variant::Str(u"seven"));
  source->Add(u"New", 5)->Value(Variant::R8(0.5));
  from->AttributeSets()->Add(u"T");
  to->AttributeSets()->Add(u"U");
  const auto target = to->AttributeSets()->Add(u"S");
  target->Add(u"Word", 3)->Value(Variant::I4(2));
  target->Add(u"Number", 3);

  dynamic_cast<engine::ObjectBase&>(*to).Sets().CopyFrom(Engine(from).Sets());
  const auto sets = to->AttributeSets();
  ASSERT_EQ(sets->Count(), 3);
  EXPECT_EQ(sets->Item(1)->Name(), u"U");
  EXPECT_EQ(sets->Item(2)->Name(), u"S");
  EXPECT_EQ(sets->Item(3)->Name(), u"T");
  const auto s = sets->Item(u"S");
  ASSERT_EQ(s->Count(), 3);
  EXPECT_EQ(s->Item(u"Word")->Value(), Variant::I4(2));  // "seven" is no Long
  EXPECT_EQ(s->Item(u"Number")->Value(), Variant::I4(7));
  EXPECT_EQ(s->Item(3)->Name(), u"New");
  EXPECT_EQ(s->Item(3)->Value(), Variant::R8(0.5));
}

}  // namespace
