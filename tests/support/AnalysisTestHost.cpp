/*
 * Sets up a host on a minimal drawing file and reads back what a command left behind. The
 * DrawingHost constructor loads the file and ties the builder to the resulting model; a
 * ScriptedForm takes its applications from that host. The free functions then look at the dialog
 * journal and at the attributes of objects.
 */
#include "support/AnalysisTestHost.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/ui/WindowRuntime.h"

namespace test_support {

DrawingHost::DrawingHost() {
  host_.Reporter().Output(nullptr);
  host_.Reporter().SetTracing(true);
  const std::filesystem::path file = folder_ / "drawing.dxf";
  // The smallest drawing a DXF reader takes: no header, no tables, no entities.
  std::ofstream(file) << "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
  // The temporary stream above is already destroyed, so the file is flushed and closed before it
  // is read.
  host_.LoadDrawing(file);
  // Only valid after loading, and the builder needs this model, hence its late construction
  // through optional.
  model_ = host_.ActiveModel();
  builder_.emplace(model_);
  platform::WindowRuntime::Instance().SetPresenter(nullptr);
  // The window runtime is shared by the whole process, so entries from an earlier test would
  // otherwise show up in MessageBoxesShown.
  platform::WindowRuntime::Instance().Journal().Clear();
}

DrawingHost::~DrawingHost() = default;

void DrawingHost::Select(const std::vector<host::DrawingObjectPtr>& objects) {
  auto selection = model_->ActiveSelectSet();
  for (const auto& object : objects) selection->Add(object);
}

std::vector<host::String> DrawingHost::ReportedProcedures() const {
  std::vector<host::String> procedures;
  for (const engine::ErrorReport& report : host_.Reporter().Reports()) {
    procedures.push_back(report.procedure);
  }
  return procedures;
}

ScriptedForm::ScriptedForm(DrawingHost& drawing, host::VBool extractAllAsParts) {
  m_oRADApp = drawing.Host().Rad();
  m_oLimnerApp = drawing.Host().Limner();
  m_sResultsTitle = kTitle;
  m_bExtractAllAsParts = extractAllAsParts;
}

std::int32_t ScriptedForm::ShowResultsDialog(host::String& text, host::String& title,
                                             host::VBool& errorFlag) {
  // Recorded before answering, so the count includes this showing. With one answer, the first call
  // reads answers[0] and the second, at count 2, gets Cancel.
  dialogs.push_back({text, title, errorFlag});
  if (dialogs.size() > answers.size()) return 2;
  return answers[dialogs.size() - 1];
}

std::vector<platform::MessageBoxEntry> MessageBoxesShown() {
  std::vector<platform::MessageBoxEntry> boxes;
  for (const auto& entry : platform::WindowRuntime::Instance().Journal().Entries()) {
    // The journal mixes kinds of entries; get_if passes over the others and keeps the order.
    if (const auto* box = std::get_if<platform::MessageBoxEntry>(&entry)) boxes.push_back(*box);
  }
  return boxes;
}

std::optional<host::Variant> AttributeValue(const host::DrawingObjectPtr& object,
                                            const host::String& setName,
                                            const host::String& attributeName) {
  // Presence is checked first, so a missing set gives nothing instead of being asked for by name.
  if (!host::IsTrue(object->IsAttributeSetPresent(setName))) return std::nullopt;
  auto attribute = object->AttributeSets(setName)->Item(attributeName);
  if (!attribute) return std::nullopt;
  return attribute->Value();
}

std::optional<std::vector<host::String>> AttributeNames(const host::DrawingObjectPtr& object,
                                                        const host::String& setName) {
  if (!host::IsTrue(object->IsAttributeSetPresent(setName))) return std::nullopt;
  auto set = object->AttributeSets(setName);
  std::vector<host::String> names;
  // Positions in host collections start at 1, so the loop includes Count itself.
  for (std::int32_t position = 1; position <= set->Count(); ++position) {
    names.push_back(set->Item(position)->Name());
  }
  return names;
}

std::vector<host::String> AttributeSetNames(const host::DrawingObjectPtr& object) {
  auto sets = object->AttributeSets();
  std::vector<host::String> names;
  for (std::int32_t position = 1; position <= sets->Count(); ++position) {
    names.push_back(sets->Item(position)->Name());
  }
  return names;
}

}  // namespace test_support
