#include "analysis/HitTolerance.h"
#include "analysis/ObjectRequired.h"
#include "commands/frmSymbolExtract.h"

namespace {

// Each widened bound is a double of its own before the comparison, so a point that
// lies exactly on it counts as a hit.
bool InWidenedBox(double x, double y, double xmin, double ymin, double xmax, double ymax) {
  const double left = xmin - kHitTolerance;
  const double right = xmax + kHitTolerance;
  const double bottom = ymin - kHitTolerance;
  const double top = ymax + kHitTolerance;
  return left <= x && right >= x && bottom <= y && top >= y;
}

}  // namespace

// Traps nothing: a failing host call ends the caller's resolution of the leader.
DrawingObjects frmSymbolExtract::FindObjectsAtPoint(double x, double y,
                                                    const DrawingObjects& candidates) {
  DrawingObjects hits;
  // One value for the whole run, handed to every distance query; it is the host's.
  double aux = 0;
  for (const host::DrawingObjectPtr& candidate : candidates) {
    host::IDrawingObject& object = RequireObject(candidate);
    bool hit = false;
    if (object.Type() == host::TextBoxType) {
      // A text box is tested by its box, wherever it stands, even where no character
      // is drawn.
      double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
      object.Range(xmin, ymin, xmax, ymax);
      hit = InWidenedBox(x, y, xmin, ymin, xmax, ymax);
    } else {
      host::GeometryPtr geometry = object.GetGeometry();
      hit = RequireObject(geometry).MinDistanceFromPoint(x, y, aux) <= kHitTolerance;
    }
    if (hit) hits.push_back(candidate);
  }
  return hits;
}
