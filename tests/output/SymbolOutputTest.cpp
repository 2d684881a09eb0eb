// Saving the symbol and giving it its properties, against a host whose document,
// documents and properties editor record what the library asks of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/frmSymbolExtract.h"
#include "host/Components.h"
#include "host/SymbolPropertiesEditor.h"
#include "platform/Com.h"
#include "platform/Strings.h"
#include "support/CommandsFakeHost.h"
#include "support/HostReporter.h"

using symbol_extract::DrawingObjects;
using symbol_extract::frmSymbolExtract;
using symbol_extract::SymbolDefinition;

namespace {

using Calls = std::vector<std::string>;

std::string Text(host::VBool value) { return value ? "True" : "False"; }

// Logs every call as a line of text. The log belongs to the fixture and is reached through a plain
// pointer, so it can still be read once the library has let go of the editor, and it must outlive
// the editor.
class RecordingEditor : public host::ISymbolPropertiesEditor {
 public:
  Calls* calls;
  std::string failOn;
  explicit RecordingEditor(Calls* c, std::string fail) : calls(c), failOn(std::move(fail)) {}
  // Logs before throwing, so the failing call is in the list too. failOn is matched as a prefix,
  // so "ClassFlag6" hits "ClassFlag6 False". The check for empty is needed because an empty text
  // is a prefix of every call.
  void Call(const std::string& call) {
    calls->push_back(call);
    if (!failOn.empty() && call.rfind(failOn, 0) == 0) throw test_support::Failure(u"editor");
  }
  void WriteProperties(host::DocumentPropertiesPtr&) override { Call("WriteProperties"); }
  void ReadProperties(host::DocumentPropertiesPtr&) override { Call("ReadProperties"); }
  void ClassFlag6(host::VBool v) override { Call("ClassFlag6 " + Text(v)); }
  void IsLabel(host::VBool v) override { Call("IsLabel " + Text(v)); }
  void ClassFlag5(host::VBool v) override { Call("ClassFlag5 " + Text(v)); }
  void SecondaryClassName(host::String v) override {
    Call("SecondaryClassName " + platform::ToUtf8(v));
  }
  void PrimaryClassName(host::String v) override {
    Call("PrimaryClassName " + platform::ToUtf8(v));
  }
  void SymbolKind(std::int32_t v) override { Call("SymbolKind " + std::to_string(v)); }
  void SymbolClassName(host::String v) override { Call("SymbolClassName " + platform::ToUtf8(v)); }
  void ClassFlag7(host::VBool v) override { Call("ClassFlag7 " + Text(v)); }
  void LabelText(host::String v) override { Call("LabelText " + platform::ToUtf8(v)); }
};

// Stands in for the sheet: no file is written, only the datum of each attempt is kept, including
// an attempt that then fails.
class WritingSheet : public host::ISheet {
 public:
  bool fails = false;
  std::vector<std::pair<double, double>> datums;
  void WriteSymbolFile(std::int32_t&, std::vector<host::DrawingObjectPtr>&, double& x, double& y,
                       host::String&) override {
    datums.emplace_back(x, y);
    if (fails) throw test_support::Failure(u"cannot write the file");
  }
};

// Wires a form to a fake host and a recording editor. Tests change failOn, the sheet or the fake
// documents first, then run SetProperties for the second half of the work alone or Save for all of
// it.
class Output : public ::testing::Test {
 protected:
  void SetUp() override {
    reporter = &UseHostReporter();
    // The factory reads failOn when an editor is created, so a test may set it after SetUp. It
    // captures the fixture, so it must not stay registered beyond it.
    platform::RegisterObjectClass(host::kSymbolPropertiesEditorProgId, [this] {
      ++editorsCreated;
      return std::make_shared<RecordingEditor>(&calls, failOn);
    });
    form.m_oRADApp = app->rad;
    symbol.ClassName = u"Resistor";
    symbol.LabelText = u"ignored for a symbol";
    // Filled in although IsSymbol is set, to show that a symbol's label text isn't written.
    symbol.ClassFlag5 = host::kTrue;
    // ClassFlag6 is left at its default while its neighbours are true, so a mix-up between the
    // flags would show.
    symbol.ClassFlag7 = host::kTrue;
    symbol.IsSymbol = host::kTrue;
  }
  // Removes the factory while the fixture it points to still exists.
  void TearDown() override { platform::RevokeObjectClass(host::kSymbolPropertiesEditorProgId); }

  void SetProperties(SymbolDefinition& definition) {
    host::String file = u"/out/r.sym";
    form.SetSymbolProperties(file, definition);
  }
  // WritingSheet ignores the count and the objects, so a single blank entry is enough.
  void Save() {
    host::SheetPtr sheetPtr = sheet;
    host::String file = u"/out/r.sym";
    std::int32_t count = 1;
    DrawingObjects primitives(1);
    form.SaveSymbol(sheetPtr, file, count, primitives, symbol);
  }
  // One entry per Close, holding its save argument, so the list gives both how often and how the
  // document was closed. It reads through opens and can't be used after a test has reset that
  // pointer.
  const std::vector<host::VBool>& Closes() const { return app->rad->documents->opens->closes; }

  std::shared_ptr<test_support::HostApp> app = test_support::MakeHost();
  frmSymbolExtract form;
  std::shared_ptr<WritingSheet> sheet = std::make_shared<WritingSheet>();
  SymbolDefinition symbol;
  Calls calls;
  std::string failOn;
  int editorsCreated = 0;
  engine::ErrorReporter* reporter = nullptr;
};

// The whole list is compared, so the order counts: properties are read first and written last,
// with the class name going into three fields between.
TEST_F(Output, ASymbolGetsItsPropertiesInOrderAndIsClosedWithSaving) {
  SetProperties(symbol);
  EXPECT_EQ(calls,
            (Calls{"ReadProperties", "ClassFlag5 True", "ClassFlag6 False", "ClassFlag7 True",
                   "PrimaryClassName Resistor", "SecondaryClassName Resistor", "IsLabel False",
                   "SymbolClassName Resistor", "SymbolKind 2", "WriteProperties"}));
  EXPECT_EQ(app->rad->documents->opened, std::vector<host::String>{u"/out/r.sym"});
  EXPECT_EQ(Closes(), std::vector<host::VBool>{host::kTrue});
  EXPECT_TRUE(reporter->Reports().empty());
}

// IsSymbol is left unset, which makes the record a label: LabelText takes the place of
// SymbolClassName and the kind is 5 instead of 2.
TEST_F(Output, ALabelGetsItsTextAndKindAndTheFlagsAsTheRecordHolds) {
  SymbolDefinition label;
  label.ClassName = u"Tag";
  label.LabelText = u"TAG-001";
  SetProperties(label);
  EXPECT_EQ(calls, (Calls{"ReadProperties", "ClassFlag5 False", "ClassFlag6 False",
                          "ClassFlag7 False", "PrimaryClassName Tag", "SecondaryClassName Tag",
                          "IsLabel True", "LabelText TAG-001", "SymbolKind 5", "WriteProperties"}));
  EXPECT_EQ(Closes(), std::vector<host::VBool>{host::kTrue});
}

// An open that yields no document isn't treated as an error: no editor is made and nothing is
// reported.
TEST_F(Output, OpenGivingNothingEndsSilently) {
  app->rad->documents->opens.reset();
  SetProperties(symbol);
  EXPECT_EQ(editorsCreated, 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(reporter->Reports().empty());
}

// The open failed, so there is no document to close and no reason to create an editor.
TEST_F(Output, OpenRaisingIsReportedOnceWithoutClose) {
  app->rad->documents->openFails = true;
  SetProperties(symbol);
  ASSERT_EQ(reporter->Reports().size(), 1u);
  EXPECT_EQ(reporter->Reports()[0].procedure, u"SetSymbolProperties");
  EXPECT_EQ(editorsCreated, 0);
  EXPECT_TRUE(Closes().empty());
}

// Covers the first call, two in the middle and the last, so a failure at any stage must lead to a
// close that discards the changes.
TEST_F(Output, AFailingEditorOperationIsReportedAndTheDocumentClosedWithoutSaving) {
  for (const char* operation : {"ReadProperties", "ClassFlag6", "SymbolKind", "WriteProperties"}) {
    SCOPED_TRACE(operation);
    // The log, the reports and the closes add up within the fixture, so each round has to start
    // with them empty.
    calls.clear();
    reporter->Clear();
    app->rad->documents->opens->closes.clear();
    failOn = operation;
    SetProperties(symbol);
    ASSERT_EQ(reporter->Reports().size(), 1u);
    EXPECT_EQ(reporter->Reports()[0].procedure, u"SetSymbolProperties");
    EXPECT_EQ(Closes(), std::vector<host::VBool>{host::kFalse});
  }
}

// The document is opened before the editor is created, so it still has to be closed when that
// creation fails.
TEST_F(Output, NoEditorIsReportedAndTheDocumentClosedWithoutSaving) {
  platform::RevokeObjectClass(host::kSymbolPropertiesEditorProgId);
  SetProperties(symbol);
  ASSERT_EQ(reporter->Reports().size(), 1u);
  EXPECT_EQ(reporter->Reports()[0].procedure, u"SetSymbolProperties");
  EXPECT_EQ(Closes(), std::vector<host::VBool>{host::kFalse});
}

// Two reports in this order: SetSymbolProperties reports the failed write, then its close fails as
// well, and that second error leaves the method and is reported by SaveSymbol.
TEST_F(Output, AFailingCloseAfterAFailureGoesBackToSaveSymbolWhichReportsIt) {
  failOn = "WriteProperties";
  app->rad->documents->opens->closeFails = true;
  Save();
  ASSERT_EQ(reporter->Reports().size(), 2u);
  EXPECT_EQ(reporter->Reports()[0].procedure, u"SetSymbolProperties");
  EXPECT_EQ(reporter->Reports()[1].procedure, u"SaveSymbol");
  EXPECT_EQ(reporter->Reports()[1].description, u"Close");
}

// Expects exactly one write, with X before Y, followed by opening the same path and closing it
// with saving.
TEST_F(Output, SaveSymbolWritesWithTheDatumThenGivesTheFileItsProperties) {
  symbol.DatumX = 100;
  symbol.DatumY = 50;
  Save();
  EXPECT_EQ(sheet->datums, (std::vector<std::pair<double, double>>{{100, 50}}));
  EXPECT_EQ(app->rad->documents->opened, std::vector<host::String>{u"/out/r.sym"});
  EXPECT_EQ(Closes(), std::vector<host::VBool>{host::kTrue});
}

// A failed write leaves whatever older file stands at that path: it must not be
// opened and given this extraction's properties.
TEST_F(Output, AFailedWriteIsReportedAndThePathLeftAlone) {
  sheet->fails = true;
  Save();
  ASSERT_EQ(reporter->Reports().size(), 1u);
  EXPECT_EQ(reporter->Reports()[0].procedure, u"SaveSymbol");
  EXPECT_EQ(reporter->Reports()[0].description, u"cannot write the file");
  // SaveSymbol stopped at the write, so the step that sets the properties was never entered.
  EXPECT_TRUE(app->rad->documents->opened.empty());
  EXPECT_EQ(editorsCreated, 0);
}

}  // namespace
