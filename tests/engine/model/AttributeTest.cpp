/*
 * Exercises typed attributes, the sets that hold them and the collection of sets on a drawing
 * object. A table of writes checks what a value becomes in an attribute of a given type code, or
 * which error number it raises. The tests after it cover starting values, refused additions and
 * lookups, where a set answers null but the collection raises. The last test drops handles in
 * several orders to see how long the parts keep their object alive. Apart from that one, each test
 * builds its object through a fresh Builder, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/model/Objects.h"
#include "support/ModelTestSupport.h"

namespace {

using namespace test_support;
using engine::Builder;
using host::Variant;

// One write into a new attribute. `type` is the code given to Add; the table uses 3, 5, 8 and 11,
// which store I4, R8, Str and Bool. `error` is read only when `stored` is empty.
struct CoercionCase {
  std::string name;
  std::int32_t type;
  Variant written;
  std::optional<Variant> stored;  // none: the write raises `error`
  std::int32_t error = 0;
};

class AttributeValue : public testing::TestWithParam<CoercionCase> {};

TEST_P(AttributeValue, IsStoredInTheAttributesOwnType) {
  Builder b;
  const auto attribute =
      b.Point(u"L", 0, 0)->AttributeSets()->Add(u"S")->Add(u"A", GetParam().type);
  const auto& c = GetParam();
  if (c.stored) {
    attribute->Value(c.written);
    EXPECT_EQ(attribute->Value(), *c.stored);
  } else {
    // Taken before the write so that the last check can show that a refused value leaves the old
    // one in place.
    const Variant before = attribute->Value();
    EXPECT_EQ(ErrorOf([&] { attribute->Value(c.written); }), c.error);
    EXPECT_EQ(attribute->Value(), before);
  }
}

// True counts as -1 once it becomes a number, as the TrueToLong and TrueToDouble rows require.
const Variant kTrue = Variant::Bool(host::kTrue), kFalse = Variant::Bool(host::kFalse);

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Error 6 means the
// number was understood but does not fit, as with 3e9 in a long; error 13 means the text is no
// number or boolean at all. Doubles become text with at most 15 significant digits, so
// 1.570796326794895 loses its sixteenth and then the trailing zero. The 15 digits of
// 123456789012345 stay plain, while 1e15 needs a sixteenth and switches to an exponent.
INSTANTIATE_TEST_SUITE_P(
    Coercions, AttributeValue,
    testing::Values(
        CoercionCase{"I2ToLong", 3, Variant::I2(4), Variant::I4(4)},
        CoercionCase{"HalfRoundsToEvenDown", 3, Variant::R8(2.5), Variant::I4(2)},
        CoercionCase{"HalfRoundsToEvenUp", 3, Variant::R8(3.5), Variant::I4(4)},
        CoercionCase{"NegativeHalf", 3, Variant::R8(-2.5), Variant::I4(-2)},
        CoercionCase{"NumericTextToLong", 3, Variant::Str(u" 12 "), Variant::I4(12)},
        CoercionCase{"ExponentTextToLong", 3, Variant::Str(u"1e3"), Variant::I4(1000)},
        CoercionCase{"TrueToLong", 3, kTrue, Variant::I4(-1)},
        CoercionCase{"LongOverflow", 3, Variant::R8(3e9), std::nullopt, 6},
        CoercionCase{"LongFromHugeText", 3, Variant::Str(u"99999999999"), std::nullopt, 6},
        CoercionCase{"WordToLong", 3, Variant::Str(u"abc"), std::nullopt, 13},
        CoercionCase{"EmptyTextToLong", 3, Variant::Str(u""), std::nullopt, 13},
        CoercionCase{"I2ZeroToDouble", 5, Variant::I2(0), Variant::R8(0)},
        CoercionCase{"TextToDouble", 5, Variant::Str(u"1.5"), Variant::R8(1.5)},
        CoercionCase{"CommaIsNoDecimalPoint", 5, Variant::Str(u"1,5"), std::nullopt, 13},
        CoercionCase{"InfinityIsNoNumber", 5, Variant::Str(u"inf"), std::nullopt, 13},
        CoercionCase{"DoubleOverflow", 5, Variant::Str(u"1e400"), std::nullopt, 6},
        CoercionCase{"TrueToDouble", 5, kTrue, Variant::R8(-1)},
        CoercionCase{"QuarterTurnText", 8, Variant::R8(1.570796326794895),
                     Variant::Str(u"1.5707963267949")},
        CoercionCase{"LargeDoubleText", 8, Variant::R8(1e15), Variant::Str(u"1E+15")},
        CoercionCase{"FifteenDigits", 8, Variant::R8(123456789012345),
                     Variant::Str(u"123456789012345")},
        CoercionCase{"SmallDoubleText", 8, Variant::R8(1.5e-7), Variant::Str(u"1.5E-07")},
        CoercionCase{"TenThousandthText", 8, Variant::R8(0.0001), Variant::Str(u"0.0001")},
        CoercionCase{"NegativeZeroText", 8, Variant::R8(-0.0), Variant::Str(u"0")},
        CoercionCase{"LongText", 8, Variant::I4(-7), Variant::Str(u"-7")},
        CoercionCase{"FalseText", 8, kFalse, Variant::Str(u"False")},
        CoercionCase{"TrueWord", 11, Variant::Str(u"True"), kTrue},
        CoercionCase{"FalseWordAnyCase", 11, Variant::Str(u"fALSE"), kFalse},
        CoercionCase{"NumericTextToBool", 11, Variant::Str(u"2"), kTrue},
        CoercionCase{"ZeroTextToBool", 11, Variant::Str(u"0"), kFalse},
        CoercionCase{"YesIsNoBoolean", 11, Variant::Str(u"yes"), std::nullopt, 13},
        CoercionCase{"HalfToBool", 11, Variant::R8(0.5), kTrue},
        CoercionCase{"ZeroToBool", 11, Variant::I2(0), kFalse}),
    [](const auto& info) { return info.param.name; });

struct DefaultCase {
  std::int32_t type;
  Variant value;
};

TEST(Attribute, NewAttributesHoldTheZeroOfTheirType) {
  Builder b;
  const auto set = b.Point(u"L", 0, 0)->AttributeSets()->Add(u"S");
  for (const auto& [type, value] : {DefaultCase{3, Variant::I4(0)}, DefaultCase{5, Variant::R8(0)},
                                    DefaultCase{8, Variant::Str(u"")}, DefaultCase{11, kFalse}}) {
    // The last digit of the code makes the name: A3, A5, A8 and, for 11, A1. They have to differ
    // because all four go into one set, which refuses a repeated name.
    const auto a =
        set->Add(u"A" + std::u16string(1, static_cast<char16_t>(u'0' + type % 10)), type);
    EXPECT_EQ(a->Value(), value) << type;
    EXPECT_EQ(a->TypeCode(), type);
  }
}

TEST(AttributeSet, AddRefusesOtherTypeCodesAndRepeatedNames) {
  Builder b;
  const auto set = b.Point(u"L", 0, 0)->AttributeSets()->Add(u"S");
  for (std::int32_t bad : {0, 2, 4, 7, 12}) EXPECT_EQ(ErrorOf([&] { set->Add(u"X", bad); }), 5);
  set->Add(u"Name", 8);
  // The name alone decides: asking for a different type does not avoid the clash.
  EXPECT_EQ(ErrorOf([&] { set->Add(u"Name", 3); }), 457);
  // Only the first "Name" counts, so neither the refused codes nor the refused repeat left
  // anything behind.
  EXPECT_EQ(set->Count(), 1);
}

TEST(AttributeSet, ItemByNameOrPositionFromOneElseNoObject) {
  Builder b;
  const auto set = b.Point(u"L", 0, 0)->AttributeSets()->Add(u"S");
  // Declarators are initialised from left to right, so "First" takes position 1 and "Second"
  // position 2.
  const auto first = set->Add(u"First", 8), second = set->Add(u"Second", 3);
  EXPECT_EQ(set->Item(u"Second"), second);
  EXPECT_EQ(set->Item(1), first);
  EXPECT_EQ(set->Item(2), second);
  EXPECT_EQ(set->Item(u"second"), nullptr);  // names are exact
  EXPECT_EQ(set->Item(u"Missing"), nullptr);
  // Positions run from 1 to Count; both neighbours of that range give null instead of an error.
  EXPECT_EQ(set->Item(0), nullptr);
  EXPECT_EQ(set->Item(3), nullptr);
}

TEST(AttributeSets, ByNameRaiseWhenMissingAndAddRefusesATakenName) {
  Builder b;
  const auto object = b.Point(u"L", 0, 0);
  const auto sets = object->AttributeSets();
  EXPECT_FALSE(host::IsTrue(object->IsAttributeSetPresent(u"KTConnFeatureDef")));
  const auto added = sets->Add(u"KTConnFeatureDef");
  EXPECT_EQ(object->IsAttributeSetPresent(u"KTConnFeatureDef"), host::kTrue);
  EXPECT_EQ(object->AttributeSets(u"KTConnFeatureDef"), added);
  EXPECT_EQ(sets->Item(u"KTConnFeatureDef"), added);
  EXPECT_EQ(sets->Item(1), added);
  EXPECT_EQ(ErrorOf([&] { sets->Add(u"KTConnFeatureDef"); }), 457);
  // Unlike a single set, the collection raises for what it does not hold: 5 for an unknown name, 9
  // for a position past the end.
  EXPECT_EQ(ErrorOf([&] { sets->Item(u"Missing"); }), 5);
  EXPECT_EQ(ErrorOf([&] { object->AttributeSets(u"Missing"); }), 5);
  EXPECT_EQ(ErrorOf([&] { sets->Item(2); }), 9);
  EXPECT_EQ(sets->Count(), 1);
}

// What is handed out of an object's sets keeps the object, and stays usable, until the
// last of it goes, in whatever order they go; asked for again while held, it is the
// same one.
TEST(AttributeParts, KeepTheirObjectUntilTheLastGoesInAnyOrder) {
  // Numbers index `held` below: 0 set, 1 a, 2 b, 3 again, 4 sets. The last one standing is in turn
  // sets, set, b and a; `again` is the same object as set.
  const std::vector<std::vector<std::size_t>> orders = {
      {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {1, 0, 4, 3, 2}, {2, 4, 0, 3, 1}};
  for (const auto& order : orders) {
    dxf::Entity line;
    line.data = dxf::Line{{0, 0, 0}, {1, 0, 0}};
    engine::ObjectPtr object = engine::MakeObject({}, line);
    // A weak pointer sees whether the object lives without keeping it alive.
    const std::weak_ptr<engine::ObjectBase> watched = object;
    host::AttributeSetsPtr sets = object->AttributeSets();
    EXPECT_EQ(object->AttributeSets(), sets);
    host::AttributeSetPtr set = sets->Add(u"S");
    host::AttributePtr a = set->Add(u"A", 3), b = set->Add(u"B", 8);
    host::AttributeSetPtr again = object->AttributeSets(u"S");
    EXPECT_EQ(again, set);
    EXPECT_EQ(set->Item(u"A"), a);
    // From here on the test holds the object only through its parts.
    object.reset();
    // The handles are moved, not copied: a copy left in a local would keep the object alive past
    // the last reset.
    std::vector<std::shared_ptr<platform::Object>> held = {
        std::move(set), std::move(a), std::move(b), std::move(again), std::move(sets)};
    for (std::size_t step = 0; step < order.size(); ++step) {
      ASSERT_FALSE(watched.expired()) << step;
      held[order[step]].reset();
      // Slots already released are null, fail all three casts and are passed over.
      for (const auto& left : held) {
        if (const auto attribute = std::dynamic_pointer_cast<host::IAttribute>(left)) {
          // Also written to the text attribute `b`, which turns the number into text.
          attribute->Value(Variant::I4(static_cast<std::int32_t>(step)));
        } else if (const auto stillSet = std::dynamic_pointer_cast<host::IAttributeSet>(left)) {
          EXPECT_EQ(stillSet->Count(), 2);
        } else if (const auto stillSets = std::dynamic_pointer_cast<host::IAttributeSets>(left)) {
          EXPECT_EQ(stillSets->Item(1)->Name(), u"S");
        }
      }
    }
    // Fails if the parts and their object own each other in a cycle.
    EXPECT_TRUE(watched.expired());
  }
}

}  // namespace
