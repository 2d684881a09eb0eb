#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "form/ClassTextCollection.h"
#include "form/SymbolDefinition.h"
#include "host/Document.h"
#include "host/HostApplication.h"
#include "platform/controls/CommandControl.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/Form.h"

namespace symbol_extract {

using DrawingObjects = std::vector<host::DrawingObjectPtr>;
class HitCandidates;

// The hidden form of the extraction command. It is never shown: it holds the command
// control that drives the command, the save dialog, the state that the extraction's
// procedures share, and it owns the results dialog. The procedures of the analysis,
// the connector features, the output and the results dialog are its methods, each
// defined in the folder of its subsystem; the command's own events are in commands/.
// The declaration has a folder of its own so that each of them includes it and none
// has to include commands/.
class frmSymbolExtract : public platform::Form, public platform::ICommandEvents {
 public:
  frmSymbolExtract();
  ~frmSymbolExtract() override;

  // Controls, in the order of the form.
  std::shared_ptr<platform::CommandControl> igCommand1;
  std::shared_ptr<platform::CommonDialog> CommonDialog1;

  // Form-level state; empty until the driver sets it.
  host::String m_sResultsTitle;
  host::VBool m_bExtractAllAsParts = host::kFalse;
  host::RadApplicationPtr m_oRADApp;
  host::LimnerApplicationPtr m_oLimnerApp;

  // Command control events.
  void igCommand1_Initialize();  // the extraction driver
  void igCommand1_Terminate();

  // Selection analysis.
  virtual bool ProcessDrawingElements(std::int32_t& primitiveCount, DrawingObjects& primitives,
                                      SymbolDefinition& definition);
  void ExplodeSelection();
  void ProcessParts(std::int32_t& primitiveCount, DrawingObjects& primitives,
                    std::int32_t& partNameCount, DrawingObjects& partNameBoxes, double& xmin,
                    double& ymin, double& xmax, double& ymax);
  // The form's own min and max, named apart from std::min and std::max.
  double Min(double& a, double& b);
  double Max(double& a, double& b);
  bool FindDatum(double& x, double& y, host::String& message);
  std::int32_t ProcessLeaders(const DrawingObjects& partNameBoxes, const DrawingObjects& primitives,
                              host::String& messageText, host::VBool& warningFlag);
  void ResolveLeader(const DrawingObjects& partNameBoxes, const DrawingObjects& primitives,
                     double x1, double y1, double x2, double y2, host::DrawingObjectPtr& textBox,
                     host::DrawingObjectPtr& geometry, host::String& messageText,
                     host::VBool& warningFlag);
  DrawingObjects FindObjectsAtPoint(double x, double y, const DrawingObjects& candidates);
  bool ProcessClassInfo(ClassTextCollection& texts, host::String& message);
  bool InterpretClassInfo(ClassTextCollection& texts, SymbolDefinition& definition);

  // Connector features.
  void NameGeometryAsPart(const host::DrawingObjectPtr& object, const host::String& partName);
  void CreateConnFeatureDefAttributeSet(const host::DrawingObjectPtr& object);

  // The results dialog, owned by this form.
  virtual std::int32_t ShowResultsDialog(host::String& text, host::String& title,
                                         host::VBool& errorFlag);

  // Symbol output.
  virtual void SaveSymbol(host::SheetPtr& sheet, host::String& fileName,
                          std::int32_t& primitiveCount, DrawingObjects& primitives,
                          SymbolDefinition& definition);
  virtual void SetSymbolProperties(host::String& fileName, SymbolDefinition& definition);

 protected:
  void QueryUnload(std::int16_t& cancel, std::int16_t unloadMode) override;

 private:
  // The leader step's indexes while it runs; FindObjectsAtPoint walks lists otherwise.
  HitCandidates* hitCandidates_ = nullptr;
  // How many objects the last walk of ExplodeSelection met: the parts list is sized from
  // it, since it may not ask the host for the count, and growing it by doubling held
  // both lists at once at the largest.
  std::size_t explodedSelectionLength_ = 0;

  void igCommand_Initialize() override { igCommand1_Initialize(); }
  void igCommand_Terminate() override { igCommand1_Terminate(); }
};

}  // namespace symbol_extract
