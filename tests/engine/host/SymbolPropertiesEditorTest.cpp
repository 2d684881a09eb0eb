/*
 * Checks how the symbol properties editor moves values between its typed members and a document's
 * named text properties. ReadProperties takes in what is stored, the setters change or add values,
 * and WriteProperties puts back what the editor holds. A value it neither read nor was given is
 * not written, so reading has to come first if stored values are to be carried over. The tests use
 * property objects on a new model, with no host.
 */
#include <gtest/gtest.h>

#include "engine/host/DocumentProperties.h"
#include "engine/host/SymbolPropertiesEditor.h"
#include "engine/model/Model.h"
#include "platform/Strings.h"

namespace engine {
namespace {

using Items = std::vector<std::pair<host::String, host::String>>;

class SymbolPropertiesEditorTest : public ::testing::Test {
 protected:
  host::DocumentPropertiesPtr properties_ = std::make_shared<DocumentProperties>(Model::Create());
  SymbolPropertiesEditor editor_;
};

TEST_F(SymbolPropertiesEditorTest, WritesEveryValueSetUnderItsName) {
  editor_.ReadProperties(properties_);
  editor_.ClassFlag5(host::kTrue);
  editor_.ClassFlag6(host::kFalse);
  editor_.ClassFlag7(-2);  // any non-zero 16-bit value is True
  editor_.PrimaryClassName(u"Valve");
  editor_.SecondaryClassName(u"Gate valve");
  editor_.IsLabel(host::kFalse);
  editor_.SymbolClassName(u"Valve \"A\" \u00E9");
  editor_.SymbolKind(2);
  // An empty text that was set is still a value and is written as an empty item, unlike one never
  // set.
  editor_.LabelText(u"");
  editor_.WriteProperties(properties_);

  // The comparison includes order, which is not that of the calls: SymbolKind was set near the end
  // but comes first. Flags become "True" or "False" and the number becomes decimal text.
  const Items expected{
      {u"SymbolKind", u"2"},
      {u"IsLabel", u"False"},
      {u"ClassFlag5", u"True"},
      {u"ClassFlag6", u"False"},
      {u"ClassFlag7", u"True"},
      {u"PrimaryClassName", u"Valve"},
      {u"SecondaryClassName", u"Gate valve"},
      {u"SymbolClassName", u"Valve \"A\" \u00E9"},
      {u"LabelText", u""},
  };
  EXPECT_EQ(properties_->Items(), expected);
}

TEST_F(SymbolPropertiesEditorTest, KeepsLoadedValuesAndLeavesOthersAlone) {
  properties_->Set(u"Author", u"someone");
  properties_->Set(u"SymbolKind", u"5");
  // Lower case is accepted when reading, but the flag is written back in its one spelling, "True".
  properties_->Set(u"IsLabel", u"true");
  properties_->Set(u"LabelText", u"Old text");
  editor_.ReadProperties(properties_);
  editor_.LabelText(u"New text");
  editor_.WriteProperties(properties_);

  // Items keep their places, Author passes through unchanged, and no items appear for values that
  // were neither stored nor set.
  const Items expected{
      {u"Author", u"someone"},
      {u"SymbolKind", u"5"},
      {u"IsLabel", u"True"},
      {u"LabelText", u"New text"},
  };
  EXPECT_EQ(properties_->Items(), expected);
}

TEST_F(SymbolPropertiesEditorTest, WritesNothingItNeverHeld) {
  properties_->Set(u"ClassFlag5", u"True");
  editor_.WriteProperties(properties_);  // not loaded first: holds nothing
  EXPECT_EQ(properties_->Items(), (Items{{u"ClassFlag5", u"True"}}));
}

TEST_F(SymbolPropertiesEditorTest, StoredValueOfTheWrongKindIsRefused) {
  // Empty text is no number, 99999999999 does not fit in 32 bits, and "-1" is refused as a flag's
  // text even though the flag setter takes any non-zero number.
  const std::pair<host::String, host::String> cases[] = {
      {u"SymbolKind", u"two"},         {u"SymbolKind", u"2.5"}, {u"SymbolKind", u""},
      {u"SymbolKind", u"99999999999"}, {u"IsLabel", u"yes"},    {u"ClassFlag6", u"-1"},
  };
  for (const auto& [name, value] : cases) {
    SCOPED_TRACE(platform::ToUtf8(name + u"=" + value));
    auto properties =
        host::DocumentPropertiesPtr(std::make_shared<DocumentProperties>(Model::Create()));
    // A good value stands beside the bad one, so an editor that kept part of a failed read would
    // give itself away below.
    properties->Set(u"PrimaryClassName", u"Loaded before the bad value");
    properties->Set(name, value);
    SymbolPropertiesEditor editor;
    try {
      editor.ReadProperties(properties);
      ADD_FAILURE() << "no error";
    } catch (const host::HostError& error) {
      EXPECT_EQ(error.Number(), platform::kErrTypeMismatch);
    }
    // Nothing of the refused read was taken in.
    auto empty = host::DocumentPropertiesPtr(std::make_shared<DocumentProperties>(Model::Create()));
    // Writing into an empty set reveals what the editor holds: even the good class name must be
    // missing.
    editor.WriteProperties(empty);
    EXPECT_TRUE(empty->Items().empty());
  }
}

TEST_F(SymbolPropertiesEditorTest, NoPropertyObjectRaises) {
  host::DocumentPropertiesPtr none;
  // A null property object raises a HostError in both directions.
  EXPECT_THROW(editor_.ReadProperties(none), host::HostError);
  EXPECT_THROW(editor_.WriteProperties(none), host::HostError);
}

}  // namespace
}  // namespace engine
