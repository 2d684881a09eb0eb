#pragma once

// The embedded host with one empty drawing open, and the extraction form wired to it,
// for the tests of the selection analysis and the connector features.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/Host.h"
#include "engine/model/Model.h"
#include "engine/testing/Builder.h"
#include "engine/testing/Faults.h"
#include "form/frmSymbolExtract.h"
#include "platform/ui/DialogJournal.h"
#include "support/TempFolder.h"

namespace test_support {

// Tests build their drawing into the active document and select what the command is
// to see. Reports and traces are kept quiet and collected; the dialog journal starts
// empty.
class DrawingHost {
 public:
  DrawingHost();
  ~DrawingHost();
  DrawingHost(const DrawingHost&) = delete;
  DrawingHost& operator=(const DrawingHost&) = delete;

  engine::Host& Host() { return host_; }
  engine::Builder& Build() { return *builder_; }
  engine::Model& Model() { return *model_; }
  engine::FaultPlan& Faults() { return engine::FaultsOf(*model_); }

  void SelectAll() { model_->SelectAll(); }
  // Adds to the current selection, in the order given.
  void Select(const std::vector<host::DrawingObjectPtr>& objects);

  // Procedure names of the error reports so far, in order.
  std::vector<host::String> ReportedProcedures() const;
  const std::vector<host::String>& Traces() const { return host_.Reporter().Traces(); }

 private:
  TempFolder folder_;
  engine::Host host_;
  std::shared_ptr<engine::Model> model_;
  std::optional<engine::Builder> builder_;
};

struct ResultsDialogCall {
  host::String text;
  host::String title;
  host::VBool errorFlag = host::kFalse;
};

// The extraction form with the form state the driver would set: the engine's RAD
// application and the results title. The results dialog is answered from `answers`
// (Cancel, 2, once they run out) and every showing is recorded.
class ScriptedForm : public symbol_extract::frmSymbolExtract {
 public:
  static constexpr char16_t kTitle[] = u"Limner - Extraction Results";

  explicit ScriptedForm(DrawingHost& drawing, host::VBool extractAllAsParts = host::kFalse);

  std::int32_t ShowResultsDialog(host::String& text, host::String& title,
                                 host::VBool& errorFlag) override;

  std::vector<std::int32_t> answers;
  std::vector<ResultsDialogCall> dialogs;
};

std::vector<platform::MessageBoxEntry> MessageBoxesShown();

// Attribute values of one set of an object, by attribute name; empty when the set or
// the attribute is missing.
std::optional<host::Variant> AttributeValue(const host::DrawingObjectPtr& object,
                                            const host::String& setName,
                                            const host::String& attributeName);
// Names of a set's attributes in their order; nothing when the object lacks the set.
std::optional<std::vector<host::String>> AttributeNames(const host::DrawingObjectPtr& object,
                                                        const host::String& setName);
// Names of an object's attribute sets in their order.
std::vector<host::String> AttributeSetNames(const host::DrawingObjectPtr& object);

}  // namespace test_support
