/*
 * Writes the body of one hatch as DXF tags. WriteHatchBody puts out the plane, the pattern name
 * and the fill flag, then sends each boundary path through WritePath, which picks the polyline or
 * the edge form from the data, and ends with style, pattern values and seed points. The order of
 * the calls is part of the format: each count goes out before the items it counts, and codes such
 * as 10, 72 and 73 change their meaning with their position.
 */
#include "engine/dxf/writer/HatchWriter.h"

#include <algorithm>
#include <string>

#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/SplineCheck.h"
#include "engine/dxf/writer/TextValues.h"
#include "engine/dxf/writer/Traversal.h"

namespace dxf::writer {

namespace {

// The bit of group 92 that announces which form of path follows; WritePath sets or clears it.
constexpr int kPolylinePath = 2;

void WritePolylinePath(TagWriter& out, const HatchPath& path) {
  // One curved segment is enough to give every vertex a 42, since 72 speaks for the whole path:
  // bulges 0, 0.5, 0 are written as three 42 tags, while an all-straight path has none.
  bool bulges = std::any_of(path.polyline.begin(), path.polyline.end(),
                            [](const Vertex& v) { return v.bulge != 0; });
  out.Short(72, bulges ? 1 : 0);
  out.Short(73, path.closed ? 1 : 0);
  out.Int(93, static_cast<std::int64_t>(path.polyline.size()));
  for (const Vertex& v : path.polyline) {
    out.Point2(10, v.x, v.y);
    if (bulges) out.Real(42, v.bulge);
  }
}

void WriteSplineEdge(TagWriter& out, const Spline& spline) {
  // Control points are required even if the edge has fit points. Passing the check also means that
  // weights, if there are some, match the control points one to one, so weights[i] below stays in
  // range.
  CheckSpline(spline, true);
  const bool rational = !spline.weights.empty();
  out.Short(94, spline.degree);
  out.Short(73, rational ? 1 : 0);
  out.Short(74, (spline.flags & 2) != 0 ? 1 : 0);
  out.Int(95, static_cast<std::int64_t>(spline.knots.size()));
  out.Int(96, static_cast<std::int64_t>(spline.controlPoints.size()));
  for (double knot : spline.knots) out.Real(40, knot);
  for (std::size_t i = 0; i < spline.controlPoints.size(); ++i) {
    out.Point2(10, spline.controlPoints[i].x, spline.controlPoints[i].y);
    if (rational) out.Real(42, spline.weights[i]);
  }
  // The fit point count is written even when it is 0; only the points and the tangents are left
  // out then.
  out.Int(97, static_cast<std::int64_t>(spline.fitPoints.size()));
  if (spline.fitPoints.empty()) return;
  for (const Vec3& p : spline.fitPoints) out.Point2(11, p.x, p.y);
  // With fit data AutoCAD expects both end tangents. The model keeps none; a clamped
  // spline leaves its ends along the first and last legs of its control polygon.
  const std::vector<Vec3>& c = spline.controlPoints;
  // n is at least 2, because CheckSpline demands degree + 1 control points and a degree of at
  // least 1; c[1] and c[n - 2] therefore exist. Control points (0,0), (1,2), (4,2) give the
  // tangents (1,2) and (3,0), which are not scaled to unit length.
  const std::size_t n = c.size();
  out.Point2(12, c[1].x - c[0].x, c[1].y - c[0].y);
  out.Point2(13, c[n - 1].x - c[n - 2].x, c[n - 1].y - c[n - 2].y);
}

void WriteEdge(TagWriter& out, const HatchEdge& edge) {
  out.Short(72, static_cast<int>(edge.kind));
  switch (edge.kind) {
    case HatchEdge::Kind::Line:
      out.Point2(10, edge.start.x, edge.start.y);
      out.Point2(11, edge.end.x, edge.end.y);
      return;
    case HatchEdge::Kind::Arc:
      out.Point2(10, edge.center.x, edge.center.y);
      out.Real(40, edge.radius);
      out.Real(50, edge.startAngle);
      out.Real(51, edge.endAngle);
      out.Short(73, edge.counterClockwise ? 1 : 0);
      return;
    case HatchEdge::Kind::Ellipse:
      out.Point2(10, edge.center.x, edge.center.y);
      out.Point2(11, edge.majorAxis.x, edge.majorAxis.y);
      out.Real(40, edge.ratio);
      out.Real(50, edge.startAngle);
      out.Real(51, edge.endAngle);
      out.Short(73, edge.counterClockwise ? 1 : 0);
      return;
    case HatchEdge::Kind::Spline:
      WriteSplineEdge(out, edge.spline);
      return;
  }
  // Each case above returns, so only a kind outside the enumeration gets here.
  throw WriteError("hatch edge type " + std::to_string(static_cast<int>(edge.kind)) +
                   " is unknown");
}

void WritePath(TagWriter& out, const HatchPath& path) {
  const bool polyline = !path.polyline.empty();
  // Only this bit is adjusted and the other flags pass through: flags 1 with vertices go out as 3,
  // flags 3 with edges as 1. A path with neither vertices nor edges takes the edge form with a
  // count of 0.
  out.Int(92, polyline ? path.flags | kPolylinePath : path.flags & ~kPolylinePath);
  if (polyline) {
    WritePolylinePath(out, path);
  } else {
    out.Int(93, static_cast<std::int64_t>(path.edges.size()));
    for (std::size_t i = 0; i < path.edges.size(); ++i)
      InPlace([&] { return "edge " + std::to_string(i + 1); },
              [&] { WriteEdge(out, path.edges[i]); });
  }
  out.Int(97, 0);  // no source boundary objects
}

}  // namespace

void WriteHatchBody(TagWriter& out, const Hatch& hatch, const Vec3& extrusion) {
  out.String(100, "AcDbHatch");
  out.Point(10, {0, 0, hatch.elevation});
  out.Point(210, extrusion);
  out.String(2, SingleLine(hatch.pattern));
  out.Short(70, hatch.solidFill ? 1 : 0);
  out.Short(71, 0);
  out.Int(91, static_cast<std::int64_t>(hatch.paths.size()));
  for (std::size_t i = 0; i < hatch.paths.size(); ++i)
    InPlace([&] { return "boundary path " + std::to_string(i + 1); },
            [&] { WritePath(out, hatch.paths[i]); });
  out.Short(75, hatch.style);
  out.Short(76, hatch.patternType);
  // Angle, scale and pattern line data belong to pattern fills; a solid hatch goes from 76
  // straight to 98.
  if (!hatch.solidFill) {
    out.Real(52, hatch.patternAngle);
    out.Real(41, hatch.patternScale);
    out.Short(77, 0);
    out.Short(78, 0);  // pattern lines are not part of the model
  }
  out.Int(98, static_cast<std::int64_t>(hatch.seeds.size()));
  for (const auto& [x, y] : hatch.seeds) out.Point2(10, x, y);
}

}  // namespace dxf::writer
