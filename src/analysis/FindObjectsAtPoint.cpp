#include "analysis/HitCandidates.h"
#include "form/frmSymbolExtract.h"
#include "support/ObjectRequired.h"

namespace symbol_extract {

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

// The exact test of one candidate, as the walk makes it.
bool IsHit(const host::DrawingObjectPtr& candidate, double x, double y, double& aux) {
  host::IDrawingObject& object = RequireObject(candidate);
  if (object.Type() == host::TextBoxType) {
    // A text box is tested by its box, wherever it stands, even where no character
    // is drawn.
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    object.Range(xmin, ymin, xmax, ymax);
    return InWidenedBox(x, y, xmin, ymin, xmax, ymax);
  }
  host::GeometryPtr geometry = object.GetGeometry();
  return RequireObject(geometry).MinDistanceFromPoint(x, y, aux) <= kHitTolerance;
}

}  // namespace

// Traps nothing: a failing host call ends the caller's resolution of the leader.
DrawingObjects frmSymbolExtract::FindObjectsAtPoint(double x, double y,
                                                    const DrawingObjects& candidates) {
  DrawingObjects hits;
  // One value for the whole run, handed to every distance query; it is the host's.
  double aux = 0;
  if (const HitIndex* index = hitCandidates_ ? hitCandidates_->For(candidates) : nullptr) {
    // Only objects the index cannot rule out are tested, in the list's order.
    std::vector<std::size_t> near;
    index->Near(x, y, near);
    for (std::size_t i : near) {
      if (IsHit(candidates[i], x, y, aux)) hits.push_back(candidates[i]);
    }
    return hits;
  }
  for (const host::DrawingObjectPtr& candidate : candidates) {
    if (IsHit(candidate, x, y, aux)) hits.push_back(candidate);
  }
  return hits;
}

}  // namespace symbol_extract
