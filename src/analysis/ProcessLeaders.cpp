#include "analysis/HitCandidates.h"
#include "analysis/LayerNames.h"
#include "analysis/SelectionWalk.h"
#include "form/frmSymbolExtract.h"
#include "support/ErrorReporting.h"
#include "support/ObjectRequired.h"

namespace symbol_extract {

namespace {

constexpr char16_t kProcedure[] = u"ProcessLeaders";

}  // namespace

std::int32_t frmSymbolExtract::ProcessLeaders(const DrawingObjects& partNameBoxes,
                                              const DrawingObjects& primitives,
                                              host::String& messageText, host::VBool& warningFlag) {
  std::int32_t leaderCount = 0;
  // Each leader end asks the indexes of the two lists for its candidates instead of
  // testing every object: the step stays near-linear in the size of the drawing.
  HitCandidates candidates(partNameBoxes, primitives);
  const HitCandidatesScope scope(hitCandidates_, candidates);
  ReportingSelectionWalk walk(m_oRADApp, kProcedure);
  while (host::IDrawingObject* object = walk.Next()) {
    try {
      if (!IsLayer(object->Layer(), kPartNamesLayer)) continue;
      if (object->Type() != host::LineType) continue;
      // Counted whether it resolves or not: the analysis compares this count with the
      // number of part-name text boxes.
      ++leaderCount;

      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      RequireObject(object->GetGeometry()).GetEndPoints(x1, y1, x2, y2);

      host::DrawingObjectPtr textBox;
      host::DrawingObjectPtr geometry;
      ResolveLeader(partNameBoxes, primitives, x1, y1, x2, y2, textBox, geometry, messageText,
                    warningFlag);
      if (textBox && geometry) {
        // Applied at once: when two leaders reach one piece, the later name stays.
        NameGeometryAsPart(geometry, textBox->Text());
      }
    } catch (const host::HostError& error) {
      ReportHostError(error, kProcedure);
    }
  }
  return leaderCount;
}

}  // namespace symbol_extract
