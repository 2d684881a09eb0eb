#include "analysis/LayerNames.h"
#include "analysis/SelectionWalk.h"
#include "form/frmSymbolExtract.h"
#include "support/ErrorReporting.h"

namespace symbol_extract {

namespace {

constexpr char16_t kProcedure[] = u"ProcessParts";

bool IsReadElsewhere(const host::String& layer) {
  return IsLayer(layer, kClassLayer) || IsLayer(layer, kExtentLayer) ||
         IsLayer(layer, kPointsLayer);
}

// The list is as long as the count, the object last: as a rule it grows by one at its
// end, without a default entry made first and then replaced.
void Append(std::int32_t& count, DrawingObjects& objects, host::DrawingObjectPtr object) {
  ++count;
  const auto size = static_cast<std::size_t>(count);
  if (objects.size() + 1 != size) objects.resize(size - 1);
  objects.push_back(std::move(object));
}

}  // namespace

// On a tie both return b.
double frmSymbolExtract::Min(double& a, double& b) { return a < b ? a : b; }

double frmSymbolExtract::Max(double& a, double& b) { return a > b ? a : b; }

void frmSymbolExtract::ProcessParts(std::int32_t& primitiveCount, DrawingObjects& primitives,
                                    std::int32_t& partNameCount, DrawingObjects& partNameBoxes,
                                    double& xmin, double& ymin, double& xmax, double& ymax) {
  // Nearly every object of a large selection is a primitive. The length is only a
  // hint: the walk below is what counts.
  primitives.reserve(primitives.size() + explodedSelectionLength_);
  ReportingSelectionWalk walk(m_oRADApp, kProcedure);
  while (host::IDrawingObject* object = walk.Next()) {
    try {
      const host::String& layer = object->Layer();
      if (IsLayer(layer, kPartNamesLayer)) {
        // Leader lines share the layer; they are read by ProcessLeaders.
        if (object->Type() == host::TextBoxType) {
          Append(partNameCount, partNameBoxes, walk.Share());
        }
        continue;
      }
      if (IsReadElsewhere(layer)) continue;

      // The range is read into fresh values even for the first primitive: a host that
      // fails halfway through Range must not leave a half-written extent behind.
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      object->Range(x1, y1, x2, y2);
      if (primitiveCount == 0) {
        xmin = x1;
        ymin = y1;
        xmax = x2;
        ymax = y2;
      } else {
        xmin = Min(xmin, x1);
        ymin = Min(ymin, y1);
        xmax = Max(xmax, x2);
        ymax = Max(ymax, y2);
      }
      Append(primitiveCount, primitives, walk.Share());
    } catch (const host::HostError& error) {
      // The object is left out as a whole: not counted, not stored, not in the extent.
      ReportHostError(error, kProcedure);
    }
  }
}

}  // namespace symbol_extract
