/*
 * Checks ProcessDrawingElements from a drawn selection to the filled definition, the list of
 * primitives and the wording of the results dialog. Fixture helpers draw class texts and named
 * pieces; Run selects the whole drawing and calls the form. The scripted form records its dialogs
 * and hands back the answers a test has set, which must be in place before Run. Findings are
 * joined into one dialog: an error ends the run, while warnings alone let the user go on with a
 * symbol or a label. The last test uses the form's own dialog, answered through the window
 * runtime.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/ScriptedPresenter.h"
#include "platform/ui/WindowRuntime.h"
#include "support/AnalysisLocaleEnvironment.h"
#include "support/AnalysisTestHost.h"
#include "support/TempRegistry.h"

using symbol_extract::DrawingObjects;
using symbol_extract::frmSymbolExtract;
using symbol_extract::SymbolDefinition;

namespace {

using test_support::AttributeSetNames;
using test_support::AttributeValue;
using test_support::DrawingHost;
using test_support::LocaleEnvironment;
using test_support::ScriptedForm;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// These texts are compared for equality with what the dialog shows, so line breaks, tabs and
// spaces count as much as the words.
const host::String kNoGeometry =
    u"Error: No geometry in layers other than \r\n\tPART-NAMES\r\n\tCLASS\r\n\tEXTENT\r\n\tPOINTS"
    u"\r\nwas included in the selection.";
// The number of class texts picks the message: none or four give this one, six give kBetween and
// eight give kTooMany. Five make a label and seven a symbol, both without a finding.
const host::String kTooFew =
    u"You may not have selected all the attribute text boxes in the CLASS layer to enable the "
    u"automatic extraction of a symbol or a label.";
const host::String kBetween =
    u"You may have selected too many attribute text boxes in the CLASS layer to enable the "
    u"automatic extraction of a label, or too few attribute text boxes in the CLASS layer to "
    u"enable the automatic extraction of a symbol";
const host::String kTooMany =
    u"You may have selected too many attribute text boxes in the CLASS layer to enable the "
    u"automatic extraction of a symbol or a label.";
const host::String kLeaders =
    u"There are more part name text boxes than\r\nleader lines in the current selection.\r\nText "
    u"boxes without leader lines will be ignored.";
const host::String kCannotInterpret =
    u"Cannot Interpret CLASS layer text boxes as symbol or label attributes.";
const host::String kOtherGraphics =
    u"Found graphical objects other than text in the CLASS layer.\r\nThese will be ignored.";
const host::String kSecondPoint =
    u"More than one point in the POINTS layer detected. POINTS layer geometry ignored";
// What follows the findings in the warning dialog.
const host::String kChoice =
    u"\r\n\r\nThe conversion process will adopt default settings which you may change later by "
    u"editing the extracted symbol or label.\r\n\r\nFirst you must choose to extract either a "
    u"symbol or a label:";

// The caller passes the bracket ready made, because the form writes the numbers in it by the
// user's locale.
host::String CentreParagraph(const host::String& bracket) {
  return u"\r\n\r\nThe center of the bounding box of the symbol primitives " + bracket +
         u" will be assumed as datum.";
}

// From the top: the class name, the label text, the stem of the file name and two yes or no
// answers.
const std::vector<host::String> kLabelTexts = {u"Tag", u"Label text", u"tag", u"yes", u"no"};
// Seven entries are what a symbol needs: two names, then five yes or no answers. A test that wants
// no finding about the class texts can draw this list as it stands.
const std::vector<host::String> kSymbolTexts = {u"Resistor", u"res", u"no", u"yes",
                                                u"yes",      u"no",  u"yes"};

class ProcessDrawingElementsTest : public ::testing::Test {
 protected:
  // Each text is drawn 10 below the one before, from y = 100 down, so the order of the vector is
  // the order from the top, which is how the class texts are read.
  void ClassTexts(const std::vector<host::String>& texts) {
    double y = 100;
    for (const auto& text : texts) {
      build_.Text(u"CLASS", text, 0, y);
      y -= 10;
    }
  }
  // A piece of geometry named by a part-name box and its leader.
  host::DrawingObjectPtr NamedPiece(const host::String& name, double x) {
    auto box = build_.Text(u"PART-NAMES", name, x, 50);
    double xmin, ymin, xmax, ymax;
    box->Range(xmin, ymin, xmax, ymax);
    auto piece = build_.Line(u"SYMBOL", x + 20, 40, x + 20, 60);
    // The leader runs from the centre of the box to the middle of the piece. For x = 0 the piece
    // stands at x = 20 from y = 40 to 60, and the leader ends on it at (20, 50). The box is
    // measured first because its size depends on the name.
    build_.Line(u"PART-NAMES", (xmin + xmax) / 2, (ymin + ymax) / 2, x + 20, 50);
    return piece;
  }
  // A drawing with nothing to report: the class texts, a datum, a named piece.
  void CompleteDrawing(const std::vector<host::String>& texts) {
    ClassTexts(texts);
    // With one point the datum is settled at (1, 2); a second point would bring up a warning and
    // the centre of the extent instead.
    build_.Point(u"POINTS", 1, 2);
    NamedPiece(u"P1", 0);
  }
  bool Run() {
    // Selecting here means that a test just has to draw; whatever it draws after Run is not part
    // of the selection.
    drawing_.SelectAll();
    return form_.ProcessDrawingElements(primitiveCount_, primitives_, definition_);
  }
  void ExpectOneDialog(const host::String& text, host::VBool errorFlag) {
    // Keeps the lines below from indexing an empty list. A failed ASSERT leaves this helper only,
    // so the calling test goes on with its own checks.
    ASSERT_EQ(form_.dialogs.size(), 1u);
    EXPECT_EQ(form_.dialogs[0].text, text);
    EXPECT_EQ(form_.dialogs[0].title, ScriptedForm::kTitle);
    EXPECT_EQ(form_.dialogs[0].errorFlag, errorFlag);
  }

  DrawingHost drawing_;
  ScriptedForm form_{drawing_};
  engine::Builder& build_ = drawing_.Build();
  std::int32_t primitiveCount_ = 0;
  DrawingObjects primitives_;
  SymbolDefinition definition_;
};

TEST_F(ProcessDrawingElementsTest, AnEmptySelectionEndsWithTheErrorDialog) {
  EXPECT_FALSE(Run());
  // Two findings, the error first, with a blank line between them. An error offers no choice, so
  // kChoice does not follow.
  ExpectOneDialog(kNoGeometry + u"\r\n\r\n" + kTooFew, host::kTrue);
  EXPECT_EQ(form_.igCommand1->Done(), host::kTrue);
  EXPECT_EQ(primitiveCount_, 0);
}

TEST_F(ProcessDrawingElementsTest, TheErrorDialogListsTheWarningsFoundAfterTheError) {
  build_.Point(u"POINTS", 4, 4);
  build_.Point(u"POINTS", 6, 6);
  ClassTexts(kSymbolTexts);

  EXPECT_FALSE(Run());
  // With two points neither is used, not even the first at (4,4). There is no primitive to give an
  // extent either, so the centre comes out as (0,0).
  ExpectOneDialog(kNoGeometry + u"\r\n\r\n" + kSecondPoint + CentreParagraph(u"(0,0)"),
                  host::kTrue);
  EXPECT_EQ(definition_.DatumX, 0);
  EXPECT_EQ(definition_.DatumY, 0);
}

// The name becomes part of the test's name, where GoogleTest takes letters, digits and underscores
// but no spaces.
struct CompleteCase {
  const char* name;
  std::vector<host::String> texts;
  host::VBool isSymbol;
};

class CompleteDrawingTest : public ProcessDrawingElementsTest,
                            public ::testing::WithParamInterface<CompleteCase> {};

TEST_P(CompleteDrawingTest, GoesOnWithoutADialog) {
  CompleteDrawing(GetParam().texts);

  EXPECT_TRUE(Run());
  EXPECT_THAT(form_.dialogs, IsEmpty());
  EXPECT_EQ(definition_.IsSymbol, GetParam().isSymbol);
  EXPECT_EQ(definition_.DatumX, 1);
  EXPECT_EQ(definition_.DatumY, 2);
  EXPECT_EQ(primitiveCount_, 1);
  // The tooltip carries the text of the part-name box, which shows that the leader was followed
  // from the box to the primitive.
  EXPECT_EQ(AttributeValue(primitives_[0], u"_ConnectPoint", u"Tooltip"),
            host::Variant::Str(u"P1"));
  EXPECT_EQ(form_.igCommand1->Done(), host::kFalse);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CompleteDrawingTest,
    ::testing::Values(CompleteCase{"FiveTextsMakeALabel", kLabelTexts, host::kFalse},
                      CompleteCase{"SevenTextsMakeASymbol", kSymbolTexts, host::kTrue}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProcessDrawingElementsTest, TheLabelReadingFillsTheDefinition) {
  CompleteDrawing(kLabelTexts);
  ASSERT_TRUE(Run());
  EXPECT_EQ(definition_.ClassName, u"Tag");
  EXPECT_EQ(definition_.LabelText, u"Label text");
  // The third class text with the extension added: "tag" becomes "tag.sym".
  EXPECT_EQ(definition_.DefaultFileName, u"tag.sym");
}

// The answer is what the scripted dialog returns: 6 goes on as a symbol, 7 as a label, and both 2
// and 0 stop the run. On a stop isSymbol stays true, since the texts had been read as a symbol
// before the dialog came up.
struct ChoiceCase {
  const char* name;
  std::int32_t answer;
  bool result;
  host::VBool isSymbol;
};

class SixTextsTest : public ProcessDrawingElementsTest,
                     public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SixTextsTest, LetTheUserChoose) {
  // Six texts are one more than a label has and one fewer than a symbol has, so the count cannot
  // decide and the user is asked.
  CompleteDrawing({u"Part", u"part", u"no", u"no", u"yes", u"no"});
  form_.answers = {GetParam().answer};

  EXPECT_EQ(Run(), GetParam().result);
  ExpectOneDialog(kBetween + kChoice, host::kFalse);
  EXPECT_EQ(definition_.IsSymbol, GetParam().isSymbol);
  // The command is done exactly when the run stops; after a choice it must remain open for the
  // steps that follow.
  EXPECT_EQ(form_.igCommand1->Done(), host::ToVBool(!GetParam().result));
  // The symbol reading stays whatever the choice.
  EXPECT_EQ(definition_.DefaultFileName, u"part.sym");
  EXPECT_EQ(definition_.ClassFlag5, host::kTrue);
}

INSTANTIATE_TEST_SUITE_P(Answers, SixTextsTest,
                         ::testing::Values(ChoiceCase{"Symbol", 6, true, host::kTrue},
                                           ChoiceCase{"Label", 7, true, host::kFalse},
                                           ChoiceCase{"Cancel", 2, false, host::kTrue},
                                           ChoiceCase{"ClosedWindow", 0, false, host::kTrue}),
                         [](const auto& info) { return std::string(info.param.name); });

// Declared ahead because the two types need each other: the layout function takes a FindingTest,
// and FindingTest is parametrised by FindingCase. A reference to an incomplete type is enough
// here.
class FindingTest;

// The layout draws everything but the datum point; findings is the dialog text expected ahead of
// kChoice.
struct FindingCase {
  const char* name;
  std::function<void(FindingTest&, engine::Builder&)> layout;
  host::String findings;
};

// The using declarations make the protected helpers public, since the layout lambdas are not
// members of the fixture and could not call them otherwise.
class FindingTest : public ProcessDrawingElementsTest,
                    public ::testing::WithParamInterface<FindingCase> {
 public:
  using ProcessDrawingElementsTest::ClassTexts;
  using ProcessDrawingElementsTest::NamedPiece;
};

// Each warning alone, with everything else in order.
TEST_P(FindingTest, WarnsAndOffersTheChoice) {
  // Drawn before the layout so that no case has to deal with the fallback datum; a layout that
  // added a second point would change the expected text.
  build_.Point(u"POINTS", 1, 2);
  GetParam().layout(*this, build_);
  form_.answers = {6};

  EXPECT_TRUE(Run());
  ExpectOneDialog(GetParam().findings + kChoice, host::kFalse);
}

INSTANTIATE_TEST_SUITE_P(
    Findings, FindingTest,
    ::testing::Values(
        FindingCase{"TooFewTexts",
                    [](auto& t, auto&) {
                      t.ClassTexts({u"a", u"b", u"no", u"yes"});
                      t.NamedPiece(u"P1", 0);
                    },
                    kTooFew},
        FindingCase{"TooManyTexts",
                    [](auto& t, auto&) {
                      // Eight texts, one over the seven of a symbol.
                      t.ClassTexts({u"a", u"b", u"no", u"no", u"no", u"no", u"no", u"x"});
                      t.NamedPiece(u"P1", 0);
                    },
                    kTooMany},
        FindingCase{"APartNameWithoutLeader",
                    [](auto& t, auto& b) {
                      t.ClassTexts(kSymbolTexts);
                      t.NamedPiece(u"P1", 0);
                      // Two part names now stand against one leader, and the box at y = 100 is the
                      // one left without.
                      b.Text(u"PART-NAMES", u"P2", 0, 100);
                    },
                    kLeaders},
        FindingCase{"MoreLeadersThanPartNamesIsNoFinding",
                    [](auto& t, auto& b) {
                      t.ClassTexts(kSymbolTexts);
                      t.NamedPiece(u"P1", 0);
                      t.NamedPiece(u"P2", 100);
                      // Three leaders against two names do not trigger kLeaders. The finding comes
                      // from this line itself, whose ends at (500,500) and (600,600) are far from
                      // both boxes.
                      b.Line(u"PART-NAMES", 500, 500, 600, 600);
                    },
                    u"Cannot locate a descriptive text box in layer PART-NAMES\r\n at either end "
                    u"of the detected leader line.\r\n"},
        FindingCase{"OtherGraphicsOnClass",
                    [](auto& t, auto& b) {
                      t.ClassTexts(kSymbolTexts);
                      t.NamedPiece(u"P1", 0);
                      b.Circle(u"CLASS", 0, 200, 3);
                    },
                    kOtherGraphics},
        FindingCase{"TextsThatCannotBeInterpreted",
                    [](auto& t, auto&) {
                      // The count of seven is right, so the finding is about the content: "maybe"
                      // stands where a yes or no is expected.
                      t.ClassTexts({u"Resistor", u"res", u"maybe", u"no", u"no", u"no", u"no"});
                      t.NamedPiece(u"P1", 0);
                    },
                    kCannotInterpret}),
    [](const auto& info) { return std::string(info.param.name); });

// The bracket is the centre as the dialog should write it under that locale.
struct LocaleCase {
  const char* name;
  const char* locale;
  const char16_t* bracket;
};

class DatumFallbackTest : public ProcessDrawingElementsTest,
                          public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(DatumFallbackTest, TakesTheCentreOfTheExtentAndSaysSoInTheUsersNumbers) {
  // Has to be set up before Run, which writes the numbers into the warning.
  LocaleEnvironment locale(GetParam().locale, nullptr, nullptr);
  ClassTexts(kSymbolTexts);
  build_.Point(u"POINTS", 4, 4);
  build_.Point(u"POINTS", 6, 6);
  // The centre of this line's range is ((10 + 15) / 2, (-5 - 1) / 2) = (12.5, -3). It is the one
  // primitive, so its range is the whole extent.
  build_.Line(u"SYMBOL", 10, -5, 15, -1);
  form_.answers = {6};

  EXPECT_TRUE(Run());
  ExpectOneDialog(kSecondPoint + CentreParagraph(GetParam().bracket) + kChoice, host::kFalse);
  // The definition holds plain numbers, the same in both locales. Just the dialog differs: in
  // German the decimal comma and the comma between the coordinates look alike, as in (12,5,-3).
  EXPECT_EQ(definition_.DatumX, 12.5);
  EXPECT_EQ(definition_.DatumY, -3);
}

INSTANTIATE_TEST_SUITE_P(Locales, DatumFallbackTest,
                         ::testing::Values(LocaleCase{"English", "en_US.UTF-8", u"(12.5,-3)"},
                                           LocaleCase{"German", "de_DE.UTF-8", u"(12,5,-3)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProcessDrawingElementsTest, ExplodesTheSelectionBeforeCollectingPrimitives) {
  build_.Block("PIN", 0, 0,
               {engine::Builder::LineEntity("0", 0, 0, 1, 0),
                engine::Builder::CircleEntity("0", 0, 0, 0.5)});
  build_.Insert(u"SYMBOL", "PIN", 0, 0);
  ClassTexts(kSymbolTexts);
  build_.Point(u"POINTS", 0, 0);

  EXPECT_TRUE(Run());
  EXPECT_THAT(form_.dialogs, IsEmpty());
  // A single insert was drawn on SYMBOL, so two primitives, with the line of the block first, mean
  // that the block was taken apart before the list was made.
  ASSERT_EQ(primitiveCount_, 2);
  EXPECT_EQ(primitives_[0]->Type(), host::LineType);
}

class ExtractAllAsPartsTest : public ProcessDrawingElementsTest,
                              public ::testing::WithParamInterface<bool> {};

// The pass over all primitives comes before the leaders, which then overwrite the
// names of the pieces they point at.
TEST_P(ExtractAllAsPartsTest, NamesEveryPrimitiveBeforeTheLeaders) {
  form_.m_bExtractAllAsParts = host::ToVBool(GetParam());
  // One unnamed primitive is drawn before the named piece and one after it, so a pass that stopped
  // at either end of the list would be noticed.
  auto first = build_.Circle(u"SYMBOL", -50, 0, 2);
  auto named = NamedPiece(u"P1", 0);
  auto last = build_.Line(u"SYMBOL", 100, 0, 110, 0);
  ClassTexts(kSymbolTexts);
  build_.Point(u"POINTS", 1, 2);

  EXPECT_TRUE(Run());
  // Holds with the option on and off: the name from the leader wins over the one set for all
  // parts.
  EXPECT_EQ(AttributeValue(named, u"_ConnectPoint", u"Tooltip"), host::Variant::Str(u"P1"));
  for (const auto& piece : {first, last}) {
    if (GetParam()) {
      EXPECT_EQ(AttributeValue(piece, u"_ConnectPoint", u"Tooltip"), host::Variant::Str(u""));
      EXPECT_EQ(AttributeValue(piece, u"KTConnFeatureDef", u"Name"), host::Variant::Str(u""));
    } else {
      // With the option off, primitives without a leader get no attribute sets at all.
      EXPECT_THAT(AttributeSetNames(piece), IsEmpty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Option, ExtractAllAsPartsTest, ::testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "On" : "Off";
                         });

// The form's own results dialog, answered by the scripted presenter.
TEST(ProcessDrawingElementsDialog, TheRealDialogCarriesTheFindingsAndTheChoice) {
  TempRegistry registry;
  DrawingHost drawing;
  // This is the plain form, not the scripted one, so the host objects and the dialog title have to
  // be set by hand before the call.
  frmSymbolExtract form;
  form.m_oRADApp = drawing.Host().Rad();
  form.m_oLimnerApp = drawing.Host().Limner();
  form.m_sResultsTitle = u"Limner - Extraction Results";
  double y = 100;
  for (const host::String text : {u"Part", u"part", u"no", u"no", u"yes", u"no"}) {
    // The step is taken before the value is used, so the six texts stand at y = 90, 80, ... 40.
    drawing.Build().Text(u"CLASS", text, 0, y -= 10);
  }
  drawing.Build().Point(u"POINTS", 0, 0);
  drawing.Build().Line(u"SYMBOL", 0, 0, 5, 5);
  drawing.SelectAll();
  // The presenter stands in for the user and clicks cmdLabel. It belongs to a runtime shared by
  // the whole process, so it has to be in place before the form opens its window.
  platform::WindowRuntime::Instance().SetPresenter(std::make_shared<platform::ScriptedPresenter>(
      std::vector<platform::ScriptedAnswer>{platform::ScriptedAnswer::Click(u"cmdLabel")}));

  std::int32_t count = 0;
  DrawingObjects primitives;
  SymbolDefinition definition;
  EXPECT_TRUE(form.ProcessDrawingElements(count, primitives, definition));
  EXPECT_EQ(definition.IsSymbol, host::kFalse);

  const auto entries = platform::WindowRuntime::Instance().Journal().Entries();
  ASSERT_EQ(entries.size(), 1u);
  // get_if gives null when the entry is of another kind, which the check below turns into a plain
  // failure.
  const auto* window = std::get_if<platform::ModalWindowEntry>(&entries[0]);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->text, kBetween + kChoice);
  EXPECT_EQ(window->caption, u"Limner - Extraction Results");
  // Clears the shared runtime again, so that tests run later in the same process do not meet this
  // presenter.
  platform::WindowRuntime::Instance().SetPresenter(nullptr);
}

}  // namespace
