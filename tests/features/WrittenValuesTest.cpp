// The engine stores every value in its attribute's own type, so only a host that keeps
// what it was handed shows the kinds of values the naming passes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/ConnectorAttributes.h"
#include "support/AnalysisFakeObject.h"
#include "support/AnalysisTestHost.h"

using symbol_extract::kHalfTurn;
using symbol_extract::kQuarterTurn;
using symbol_extract::kThreeQuarterTurn;

namespace {

using host::Variant;
using test_support::DrawingHost;
using test_support::FakeDrawingObject;
using test_support::ScriptedForm;
using ::testing::ElementsAre;

// Keeps each written value unconverted and in order. The type code is only reported back and never
// applied to a value, so an I2 written to an attribute of another type stays an I2.
class KeptAttribute : public host::IAttribute {
 public:
  KeptAttribute(host::String name, std::int32_t type) : name_(std::move(name)), type_(type) {}
  host::String Name() override { return name_; }
  std::int32_t TypeCode() override { return type_; }
  // Reads as the last value written, or as an empty Variant before the first write.
  Variant Value() override { return writes.empty() ? Variant() : writes.back(); }
  void Value(const Variant& value) override { writes.push_back(value); }
  std::vector<Variant> writes;

 private:
  host::String name_;
  std::int32_t type_;
};

// An attribute set in memory that hands out KeptAttribute objects. They are shared, so a test
// later sees the writes made through the pointers that Add and Item returned.
class KeptSet : public host::IAttributeSet {
 public:
  explicit KeptSet(host::String name) : name_(std::move(name)) {}
  host::String Name() override { return name_; }
  std::int32_t Count() override { return static_cast<std::int32_t>(attributes_.size()); }
  host::AttributePtr Item(const host::String& name) override { return Find(name); }
  // Positions count from 1, so position 1 is index 0. Anything outside 1 to Count(), such as
  // position 1 of an empty set, gives null.
  host::AttributePtr Item(std::int32_t position) override {
    if (position < 1 || position > Count()) return nullptr;
    return attributes_[static_cast<std::size_t>(position - 1)];
  }
  // Doesn't look for an existing attribute of that name; with two of the same name, Find returns
  // the earlier one.
  host::AttributePtr Add(const host::String& name, std::int32_t typeCode) override {
    attributes_.push_back(std::make_shared<KeptAttribute>(name, typeCode));
    return attributes_.back();
  }
  // Returns the concrete type, because writes isn't part of the host interface.
  std::shared_ptr<KeptAttribute> Find(const host::String& name) {
    for (const auto& attribute : attributes_) {
      if (attribute->Name() == name) return attribute;
    }
    return nullptr;
  }

 private:
  host::String name_;
  std::vector<std::shared_ptr<KeptAttribute>> attributes_;
};

// Holds the sets in the order they were added, looked up by name or by position from 1.
class KeptSets : public host::IAttributeSets {
 public:
  std::int32_t Count() override { return static_cast<std::int32_t>(sets.size()); }
  host::AttributeSetPtr Add(const host::String& setName) override {
    sets.push_back(std::make_shared<KeptSet>(setName));
    return sets.back();
  }
  host::AttributeSetPtr Item(const host::String& setName) override { return Find(setName); }
  host::AttributeSetPtr Item(std::int32_t position) override {
    // Unlike the attribute lookup, a bad position throws here: position 0 wraps to a huge index,
    // which at() rejects.
    return sets.at(static_cast<std::size_t>(position - 1));
  }
  std::shared_ptr<KeptSet> Find(const host::String& name) {
    for (const auto& set : sets) {
      if (set->Name() == name) return set;
    }
    return nullptr;
  }
  std::vector<std::shared_ptr<KeptSet>> sets;
};

// Replaces the fake object's access to attribute sets so that the presence check, the collection
// and the lookup by name all work on one KeptSets. A set added through one is at once visible
// through the others.
class KeepingObject : public FakeDrawingObject {
 public:
  host::VBool IsAttributeSetPresent(const host::String& setName) override {
    return host::ToVBool(sets->Find(setName) != nullptr);
  }
  host::AttributeSetsPtr AttributeSets() override { return sets; }
  host::AttributeSetPtr AttributeSets(const host::String& setName) override {
    return sets->Find(setName);
  }
  // Neither lookup is checked for null, so ask only for a set and attribute that the call has
  // added.
  std::vector<Variant> Writes(const host::String& set, const host::String& attribute) {
    return sets->Find(set)->Find(attribute)->writes;
  }
  std::shared_ptr<KeptSets> sets = std::make_shared<KeptSets>();
};

// ElementsAre with a single value also demands that the attribute was written exactly once.
TEST(WrittenValues, AreHandedOverInTheirOwnKinds) {
  DrawingHost drawing;
  ScriptedForm form{drawing};
  auto piece = std::make_shared<KeepingObject>();

  form.NameGeometryAsPart(piece, u"N1");

  // The count and A1 are handed over as I2, though the engine's own drawing reads them back as I4
  // and R8.
  EXPECT_THAT(piece->Writes(u"_ConnectPoint", u"AngleCount"), ElementsAre(Variant::I2(4)));
  EXPECT_THAT(piece->Writes(u"_ConnectPoint", u"A1"), ElementsAre(Variant::I2(0)));
  EXPECT_THAT(piece->Writes(u"_ConnectPoint", u"A2"), ElementsAre(Variant::R8(kQuarterTurn)));
  EXPECT_THAT(piece->Writes(u"_ConnectPoint", u"A3"), ElementsAre(Variant::R8(kHalfTurn)));
  EXPECT_THAT(piece->Writes(u"_ConnectPoint", u"A4"), ElementsAre(Variant::R8(kThreeQuarterTurn)));
  EXPECT_THAT(piece->Writes(u"_ConnectPoint", u"Tooltip"), ElementsAre(Variant::Str(u"N1")));
  EXPECT_THAT(piece->Writes(u"KTConnFeatureDef", u"Name"), ElementsAre(Variant::Str(u"N1")));
  EXPECT_THAT(piece->Writes(u"KTAnnotationItem", u"ProxyType"), ElementsAre(Variant::I4(7)));
  // The attribute is there, or the lookup would have no object to read, but no value was ever
  // written to it.
  EXPECT_THAT(piece->Writes(u"KTAnnotationItem", u"ServerId"), ::testing::IsEmpty());
  EXPECT_THAT(piece->Writes(u"KTAnnotationItem", u"IgnoreModify"),
              ElementsAre(Variant::Bool(host::kFalse)));
  EXPECT_THAT(piece->Writes(u"KTAnnotationItem", u"MarkUp"),
              ElementsAre(Variant::Bool(host::kFalse)));
}

}  // namespace
