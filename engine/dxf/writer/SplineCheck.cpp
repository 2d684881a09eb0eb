/*
 * Checks the counts of a spline before it is written, throwing at the first mismatch. Values are
 * not looked at, such as whether knots rise or weights are positive.
 */
#include "engine/dxf/writer/SplineCheck.h"

#include <algorithm>
#include <string>

#include "engine/dxf/DxfWriter.h"

namespace dxf::writer {

void CheckSpline(const Spline& spline, bool controlPointsRequired) {
  auto count = [](std::size_t n) { return std::to_string(n); };
  if (spline.degree < 1)
    throw WriteError("spline degree " + std::to_string(spline.degree) + " is below 1");
  // Converted only after the test above, as a negative degree would become a huge count.
  const auto degree = static_cast<std::size_t>(spline.degree);
  const std::size_t controls = spline.controlPoints.size();
  if (controls == 0) {
    if (controlPointsRequired) throw WriteError("spline has no control points");
    // Degree 3 needs 2 fit points, degree 5 needs 4. Knots and weights are not checked in this
    // branch.
    std::size_t needed = std::max<std::size_t>(2, degree - 1);
    if (spline.fitPoints.size() < needed)
      throw WriteError("spline has " + count(spline.fitPoints.size()) +
                       " fit points and no control points; it needs at least " + count(needed));
    return;
  }
  if (controls < degree + 1)
    throw WriteError("spline of degree " + count(degree) + " has " + count(controls) +
                     " control points; it needs at least " + count(degree + 1));
  // Four control points of degree 3 need exactly 8 knots.
  if (spline.knots.size() != controls + degree + 1)
    throw WriteError("spline has " + count(spline.knots.size()) + " knots; its " + count(controls) +
                     " control points of degree " + count(degree) + " need " +
                     count(controls + degree + 1));
  if (!spline.weights.empty() && spline.weights.size() != controls)
    throw WriteError("spline has " + count(spline.weights.size()) + " weights for " +
                     count(controls) + " control points");
}

}  // namespace dxf::writer
