/*
 * Checks how InterpretClassInfo turns the texts of a class into the fields of a SymbolDefinition,
 * where the position of a text decides its meaning and IsSymbol decides which layout holds. A
 * symbol gives class name, file stem and then answers; a label has its label text before the stem.
 * The table compares the result and the filled fields per case, and further tests cover which
 * words are answers and what a text that cannot be read does.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Strings.h"
#include "support/AnalysisTestHost.h"

using symbol_extract::ClassTextCollection;
using symbol_extract::SymbolDefinition;

namespace {

using test_support::DrawingHost;
using test_support::ScriptedForm;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr host::VBool T = host::kTrue;
constexpr host::VBool F = host::kFalse;

// The outcome of one call, gathered so that a single comparison covers all six values. An empty {}
// in the table therefore means no strings and all flags false.
struct Fields {
  host::String className, defaultFileName, labelText;
  host::VBool flag5 = F, flag6 = F, flag7 = F;
  friend bool operator==(const Fields&, const Fields&) = default;
};

// GoogleTest finds this by its name and parameter type and uses it when a comparison fails; the
// strings are turned into UTF-8 because a narrow stream does not print char16_t text.
void PrintTo(const Fields& f, std::ostream* out) {
  *out << "{" << platform::ToUtf8(f.className) << ", " << platform::ToUtf8(f.defaultFileName)
       << ", " << platform::ToUtf8(f.labelText) << ", " << f.flag5 << ", " << f.flag6 << ", "
       << f.flag7 << "}";
}

// The order must follow the members of Fields: the strings share one type, as do the flags, so a
// swap would still compile.
Fields FieldsOf(const SymbolDefinition& d) {
  return {d.ClassName, d.DefaultFileName, d.LabelText, d.ClassFlag5, d.ClassFlag6, d.ClassFlag7};
}

struct InterpretCase {
  const char* name;
  bool isSymbol;
  std::vector<host::String> texts;
  bool result;
  Fields expected;
};

class InterpretClassInfoTest : public ::testing::Test {
 protected:
  // Adds the texts in the given order and places them downwards at y = 100, 90, 80 and so on, so
  // the order of the collection agrees with reading from top to bottom.
  void Collect(const std::vector<host::String>& texts) {
    double y = 100;
    for (const auto& text : texts) {
      texts_.Add(drawing_.Build().Text(u"CLASS", text, 0, y));
      y -= 10;
    }
  }

  DrawingHost drawing_;
  ScriptedForm form_{drawing_};
  ClassTextCollection texts_;
};

class InterpretCases : public InterpretClassInfoTest,
                       public ::testing::WithParamInterface<InterpretCase> {};

// IsSymbol is input only: it is set before the call and must come back unchanged. A false result
// still leaves the fields read up to that point, so they are compared in every case.
TEST_P(InterpretCases, ReadsEachPositionForASymbolOrALabel) {
  const InterpretCase& c = GetParam();
  Collect(c.texts);
  SymbolDefinition definition;
  definition.IsSymbol = host::ToVBool(c.isSymbol);

  EXPECT_EQ(form_.InterpretClassInfo(texts_, definition), c.result);
  EXPECT_EQ(FieldsOf(definition), c.expected);
  EXPECT_EQ(definition.IsSymbol, host::ToVBool(c.isSymbol));
  EXPECT_THAT(drawing_.ReportedProcedures(), IsEmpty());
}

// Texts 5, 6 and 7 of a symbol fill the flags of the same number: "YES", "No", "yes" give T, F, T.
// For a label a "yes" in fifth place leaves ClassFlag5 false. Reading stops at the first text that
// should be an answer and is not: with "nope" in sixth place the flag from the fifth stays T, and
// the "yes" in seventh is not used. A label's stem may not itself be an answer. ".sym" is added
// without a look at the stem, so "file.sym" becomes "file.sym.sym". Fewer than seven texts are no
// error.
INSTANTIATE_TEST_SUITE_P(
    Texts, InterpretCases,
    ::testing::Values(InterpretCase{"Symbol",
                                    true,
                                    {u"Resistor", u"res", u"no", u"yes", u"YES", u"No", u"yes"},
                                    true,
                                    {u"Resistor", u"res.sym", u"", T, F, T}},
                      InterpretCase{"Label",
                                    false,
                                    {u"Tag", u"Label text", u"stem", u"yes", u"no"},
                                    true,
                                    {u"Tag", u"stem.sym", u"Label text", F, F, F}},
                      InterpretCase{"LabelWithSevenTextsTakesFlagsSixAndSeven",
                                    false,
                                    {u"Tag", u"Text", u"stem", u"no", u"yes", u"YES", u"no"},
                                    true,
                                    {u"Tag", u"stem.sym", u"Text", F, T, F}},
                      InterpretCase{"LabelStemThatReadsAsAnAnswer",
                                    false,
                                    {u"Tag", u"Label text", u"Yes", u"yes", u"no"},
                                    false,
                                    {u"Tag", u"", u"Label text", F, F, F}},
                      InterpretCase{"LabelFourthTextNoAnswer",
                                    false,
                                    {u"Tag", u"Text", u"stem", u"maybe", u"no"},
                                    false,
                                    {u"Tag", u"stem.sym", u"Text", F, F, F}},
                      InterpretCase{"SymbolThirdTextNoAnswer",
                                    true,
                                    {u"Resistor", u"res", u"maybe", u"yes", u"yes", u"yes", u"yes"},
                                    false,
                                    {u"Resistor", u"res.sym", u"", F, F, F}},
                      InterpretCase{"SymbolStopsAtTheSixthAndKeepsTheFlagsBefore",
                                    true,
                                    {u"Resistor", u"res", u"no", u"no", u"yes", u"nope", u"yes"},
                                    false,
                                    {u"Resistor", u"res.sym", u"", T, F, F}},
                      InterpretCase{"FirstTwoPositionsAreTakenWhateverTheySay",
                                    true,
                                    {u"yes", u"no", u"no", u"no", u"no", u"no", u"no"},
                                    true,
                                    {u"yes", u"no.sym", u"", F, F, F}},
                      InterpretCase{"AnExtensionAlreadyThereStays",
                                    true,
                                    {u"Resistor", u"file.sym", u"no", u"no", u"no", u"no", u"no"},
                                    true,
                                    {u"Resistor", u"file.sym.sym", u"", F, F, F}},
                      InterpretCase{"NothingToRead", true, {}, true, {}},
                      InterpretCase{"SixTextsReadAsASymbol",
                                    true,
                                    {u"C", u"s", u"no", u"no", u"yes", u"yes"},
                                    true,
                                    {u"C", u"s.sym", u"", T, T, F}},
                      InterpretCase{"TextsAfterTheSeventhChangeNothing",
                                    true,
                                    {u"C", u"s", u"no", u"no", u"no", u"no", u"no", u"maybe", u""},
                                    true,
                                    {u"C", u"s.sym", u"", F, F, F}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only "yes" and "no" in any letter case are answers: nothing is trimmed.
TEST_F(InterpretClassInfoTest, OnlyYesAndNoInAnyCaseAreAnswers) {
  // Each text is tried in the third place of a symbol, the first that must be an answer, so the
  // result of the call tells directly whether it was taken as one.
  const std::vector<std::pair<host::String, bool>> answers = {
      {u"yes", true},   {u"YES", true}, {u"No", true},    {u"nO", true},   {u" yes", false},
      {u"yes.", false}, {u"y", false},  {u"true", false}, {u"no ", false}, {u"", false}};
  for (const auto& [text, isAnswer] : answers) {
    // A new collection for each answer, as texts left from the round before would push the new one
    // out of third place.
    ClassTextCollection texts;
    for (const host::String& t : {host::String(u"C"), host::String(u"s"), text}) {
      // All texts lie at the same point, so only the order of adding can tell their positions.
      texts.Add(drawing_.Build().Text(u"CLASS", t, 0, 0));
    }
    SymbolDefinition definition;
    definition.IsSymbol = T;
    EXPECT_EQ(form_.InterpretClassInfo(texts, definition), isAnswer) << platform::ToUtf8(text);
  }
}

// "maybe" in third place would make the result false if it were judged. The expected true thus
// shows that the failure at the second text ends the reading, with the class name kept and no file
// name set.
TEST_F(InterpretClassInfoTest, AFailingTextIsReportedWithoutProcedureNameAndCountsAsRead) {
  Collect({u"Resistor", u"res", u"maybe"});
  // Item counts from 1, so this is "res", the file stem.
  drawing_.Faults().Fail(texts_.Item(2), u"Text");
  SymbolDefinition definition;
  definition.IsSymbol = T;

  EXPECT_TRUE(form_.InterpretClassInfo(texts_, definition));
  EXPECT_EQ(FieldsOf(definition), (Fields{u"Resistor", u"", u"", F, F, F}));
  EXPECT_THAT(drawing_.ReportedProcedures(), ElementsAre(u""));
}

}  // namespace
