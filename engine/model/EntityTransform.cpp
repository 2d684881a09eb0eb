/*
 * Carries DXF entities through plane affine maps and brings entities drawn in their own object
 * coordinate system into the world XY plane. WorldEntity builds the map from the extrusion
 * direction with OcsToWorld and applies it through TransformedEntity, which keeps the entity type
 * where it can. Maps that do not keep circles turn arcs and circles into ellipses, and bulged
 * outlines into exact rational splines. Inserts go a separate way: FoldIntoInsert takes the map
 * into the insert's own fields, or else the map is handed back beside the insert.
 */
#include "engine/model/EntityTransform.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>

#include "engine/dxf/Transform.h"
#include "engine/model/EntityShape.h"

namespace engine {
namespace {

// The map is a plane one, so z passes through unchanged.
dxf::Vec3 Mapped(const Affine2& m, const dxf::Vec3& p) {
  const Vec2 q = m(XY(p));
  return {q.x, q.y, p.z};
}

// The trip through radians can alter the last bits of an angle, one reason plain moves are handled
// apart and skip it.
double NormalizeDegrees(double degrees) { return Degrees(NormalizeAngle(Radians(degrees))); }

// The rotation a similarity applies (the direction it gives the x axis).
double RotationOf(const Affine2& m) { return std::atan2(m.c, m.a); }

// The curve c + u cos t + v sin t from t0 to t1 (either way round) as a rational
// quadratic B-spline, exact, in at most quarter-turn pieces.
dxf::Spline ConicSpline(Vec2 c, Vec2 u, Vec2 v, double t0, double t1, const Affine2& m) {
  const double sweep = t1 - t0;
  // A sweep of 200 degrees gives 3 pieces. The small subtraction keeps an exact quarter turn from
  // splitting in two, and the lower limit of 1 covers a sweep of zero. Pieces of at most a quarter
  // turn also keep the middle weight at about 0.707 or more, well away from zero for the division
  // below.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
  const double step = sweep / pieces;
  const auto at = [&](double t, double scale) {
    return c + scale * (std::cos(t) * u + std::sin(t) * v);
  };
  dxf::Spline spline;
  spline.degree = 2;
  spline.flags = 4 | 8;  // rational, planar
  const auto add = [&](Vec2 p, double w) {
    // An affine map of a rational curve only has to move the control points; the weights stay, so
    // the result remains exact for uneven scales too.
    const Vec2 q = m(p);
    spline.controlPoints.push_back({q.x, q.y, 0});
    spline.weights.push_back(w);
  };
  add(at(t0, 1), 1);
  // Knots begin with three zeros, gain a double knot after each piece and end with one more. Two
  // pieces give 0 0 0 1 1 2 2 2, the 8 knots that 5 control points of degree 2 need.
  spline.knots = {0, 0, 0};
  for (int i = 0; i < pieces; ++i) {
    const double a = t0 + step * i;
    const double w = std::cos(step / 2);
    // The middle control point is where the end tangents meet. For a quarter of the unit circle
    // from angle 0, w is 0.707 and the point at 45 degrees moves out to (1, 1).
    add(at(a + step / 2, 1 / w), w);
    add(at(a + step, 1), 1);
    const double knot = i + 1;
    spline.knots.push_back(knot);
    spline.knots.push_back(knot);
  }
  spline.knots.push_back(static_cast<double>(pieces));
  return spline;
}

// A bulged segment in the direction it runs, as ConicSpline wants it.
dxf::Spline BulgeSpline(Vec2 p0, Vec2 p1, double bulge, const Affine2& m) {
  // Callers must have found that BulgeArc yields an arc for these values, since the result is
  // dereferenced unchecked.
  const auto arc = *BulgeArc(p0, p1, bulge);
  const Vec2 u{arc.radius, 0}, v{0, arc.radius};
  // The stored arc runs counter-clockwise, so a negative bulge starts at its far end and goes
  // back, giving ConicSpline a falling parameter.
  const double begin = bulge > 0 ? arc.start : arc.start + arc.sweep;
  const double end = bulge > 0 ? arc.start + arc.sweep : arc.start;
  return ConicSpline(arc.center, u, v, begin, end, m);
}

// Joins pieces that follow each other into one spline (knots shifted along).
void Append(dxf::Spline& into, const dxf::Spline& piece) {
  // The first piece is taken whole, with its three opening knots.
  if (into.controlPoints.empty()) {
    into = piece;
    return;
  }
  // Expects degree 2 pieces that start where the spline so far ends. Joining 0 0 0 1 1 1 to a copy
  // of itself drops one knot and appends 2 2 2, giving 0 0 0 1 1 2 2 2.
  const double shift = into.knots.back();
  into.knots.pop_back();  // the joint keeps a double knot: the pieces meet, corners stay
  for (std::size_t i = 3; i < piece.knots.size(); ++i) into.knots.push_back(piece.knots[i] + shift);
  // The piece's first control point is the joint, which the spline already holds as its last one;
  // its weight is skipped likewise.
  into.controlPoints.insert(into.controlPoints.end(), piece.controlPoints.begin() + 1,
                            piece.controlPoints.end());
  into.weights.insert(into.weights.end(), piece.weights.begin() + 1, piece.weights.end());
}

// A line raised to degree 2 with its midpoint as middle control point, so that Append can join it
// to the conic pieces, which share the same degree and knot layout.
dxf::Spline StraightSpline(Vec2 p0, Vec2 p1, const Affine2& m) {
  dxf::Spline spline;
  spline.degree = 2;
  spline.flags = 4 | 8;
  spline.knots = {0, 0, 0, 1, 1, 1};
  for (Vec2 p : {p0, 0.5 * (p0 + p1), p1}) {
    const Vec2 q = m(p);
    spline.controlPoints.push_back({q.x, q.y, 0});
    spline.weights.push_back(1);
  }
  return spline;
}

// The principal axes of the conic c + u cos t + v sin t, as a DXF ellipse over the
// parameters from t0 over `sweep`; none when it collapses to a point.
std::optional<dxf::Ellipse> PrincipalEllipse(Vec2 c, Vec2 u, Vec2 v, double t0, double sweep) {
  // Shifting the parameter by this angle makes the two axis vectors perpendicular. For u = (1,0)
  // and v = (1,1) it is about 58.3 degrees, and the axes come out 1.618 and 0.618 long.
  const double shift = 0.5 * std::atan2(2 * Dot(u, v), Dot(u, u) - Dot(v, v));
  Vec2 major = std::cos(shift) * u + std::sin(shift) * v;
  Vec2 minor = -std::sin(shift) * u + std::cos(shift) * v;
  double offset = shift;
  // Taking the longer vector as major is a quarter turn of the parameter, so the old major has to
  // change sign and the offset grows by the same quarter.
  if (Length(minor) > Length(major)) {
    const Vec2 m = major;
    major = minor;
    minor = -1.0 * m;
    offset += kPi / 2;
  }
  if (Length(major) == 0) return std::nullopt;
  dxf::Ellipse e;
  e.center = {c.x, c.y, 0};
  e.majorAxis = {major.x, major.y, 0};
  // A conic squashed to a line has a minor axis of 0; the floor keeps the ratio above zero.
  e.ratio = std::max(Length(minor) / Length(major), 1e-9);
  const bool full = sweep >= kTwoPi;
  // DXF ellipses run counter-clockwise; a mirrored image runs the other way round.
  double start = Cross(major, minor) >= 0 ? t0 - offset : offset - (t0 + sweep);
  // With the direction reversed the image starts at the old end: offset 0, start 0 and a sweep of
  // 90 degrees give -90, normalised to a quarter before the full turn.
  start = NormalizeAngle(start);
  e.startParam = full ? 0 : start;
  // The end is the start plus the sweep and is not normalised, so it may pass a full turn but does
  // not fall below the start.
  e.endParam = full ? kTwoPi : start + sweep;
  return e;
}

dxf::EntityData EllipseOrPoint(Vec2 c, Vec2 u, Vec2 v, double t0, double sweep) {
  if (auto e = PrincipalEllipse(c, u, v, t0, sweep)) return *e;
  return dxf::Point{{c.x, c.y, 0}};
}

// What a map does to text, as far as text can show it: two scales and a reading direction. Shear
// has no counterpart in these fields and is dropped.
struct TextFrame {
  double along = 1, across = 1;  // scales along the text and across it
  Vec2 run;                      // unit direction the new text reads in
  bool mirrored = false;
};
// The direction has to be a unit vector, because the mapped lengths are read directly as scales.
TextFrame FrameOf(const Affine2& m, Vec2 direction) {
  TextFrame f;
  const Vec2 d = m.Linear(direction), u = m.Linear(Perp(direction));
  f.along = Length(d);
  // The map flattens the text's direction to nothing, so there is no new one to take; the old
  // direction and an across scale of 1 remain.
  if (f.along == 0) {
    f.run = direction;
    return f;
  }
  const Vec2 unit = (1 / f.along) * d;
  // Measures height at right angles to the new run. A shear that sends the up vector to (1, 1)
  // over a run along x gives 1, not 1.414.
  f.across = std::fabs(Cross(unit, u));
  f.mirrored = Cross(d, u) < 0;
  // Letters are not drawn mirrored. Reversing the run keeps them on the side the map puts their
  // height, and callers then exchange the left and right anchors.
  f.run = f.mirrored ? -1.0 * unit : unit;
  return f;
}

// Meant for maps that keep circles or for outlines where no bulge draws an arc; a bulge is only
// kept or negated here, which cannot express an uneven scale.
dxf::Polyline MappedPolyline(const dxf::Polyline& p, const Affine2& m, double widthScale) {
  dxf::Polyline out = p;
  const bool flip = m.Det() < 0;
  for (auto& v : out.vertices) {
    const Vec2 q = m({v.x, v.y});
    v.x = q.x;
    v.y = q.y;
    // The sign of a bulge tells the turning direction, which a mirror reverses.
    if (flip) v.bulge = -v.bulge;
    v.startWidth *= widthScale;
    v.endWidth *= widthScale;
  }
  out.constantWidth *= widthScale;
  return out;
}

bool HasBulges(const std::vector<dxf::Vertex>& vertices) {
  for (const auto& v : vertices) {
    if (v.bulge != 0) return true;
  }
  return false;
}

// A bulged outline under a map that does not keep circles: one rational spline of
// the pieces in their order.
dxf::Spline OutlineSpline(const std::vector<dxf::Vertex>& vertices, bool closed, const Affine2& m) {
  dxf::Spline spline;
  const std::size_t n = vertices.size();
  // The caller has turned away polylines of fewer than two vertices, so n - 1 cannot wrap round.
  const std::size_t count = closed && n > 1 ? n : n - 1;
  for (std::size_t i = 0; i < count; ++i) {
    const Vec2 p0{vertices[i].x, vertices[i].y};
    const Vec2 p1{vertices[(i + 1) % n].x, vertices[(i + 1) % n].y};
    // Coincident vertices draw nothing, and BulgeArc and the joint in Append have no use for them.
    if (p0 == p1) continue;
    Append(spline, BulgeArc(p0, p1, vertices[i].bulge) ? BulgeSpline(p0, p1, vertices[i].bulge, m)
                                                       : StraightSpline(p0, p1, m));
  }
  return spline;
}

dxf::HatchEdge SplineEdge(dxf::Spline spline) {
  dxf::HatchEdge edge;
  edge.kind = dxf::HatchEdge::Kind::Spline;
  edge.spline = std::move(spline);
  return edge;
}

// Changes one edge in place. Lines and splines map point by point under any affine map; arcs and
// ellipses keep their kind only if keepsCircles is set, and otherwise become spline edges.
void TransformHatchEdge(dxf::HatchEdge& edge, const Affine2& m, bool keepsCircles) {
  using Kind = dxf::HatchEdge::Kind;
  switch (edge.kind) {
    case Kind::Line:
      edge.start = Mapped(m, edge.start);
      edge.end = Mapped(m, edge.end);
      return;
    case Kind::Spline:
      for (auto& p : edge.spline.controlPoints) p = Mapped(m, p);
      for (auto& p : edge.spline.fitPoints) p = Mapped(m, p);
      return;
    case Kind::Arc:
    case Kind::Ellipse:
      break;
  }
  if (keepsCircles) {
    // A turn and a uniform scale: the angles move by the turn (stored complements the
    // other way), an ellipse's angles are relative to its own axis and stay.
    edge.center = Mapped(m, edge.center);
    if (edge.kind == Kind::Arc) {
      edge.radius *= m.UniformScale();
      // For a turn of 30 degrees a counter-clockwise edge from 0 to 90 becomes 30 to 120, while
      // stored complements have to fall by 30 to mean the same turn.
      const double turn = Degrees(RotationOf(m)) * (edge.counterClockwise ? 1 : -1);
      edge.startAngle += turn;
      edge.endAngle += turn;
    } else {
      // The ratio needs no change, as both axes grow by the same factor.
      const Vec2 major = m.Linear(XY(edge.majorAxis));
      edge.majorAxis = {major.x, major.y, 0};
    }
    return;
  }
  // The edge as the conic it is, traced the way the boundary runs.
  const double a0 = edge.counterClockwise ? edge.startAngle : 360.0 - edge.endAngle;
  const double a1 = edge.counterClockwise ? edge.endAngle : 360.0 - edge.startAngle;
  Vec2 u, v;
  double t0, t1;
  if (edge.kind == Kind::Arc) {
    u = {edge.radius, 0};
    v = {0, edge.radius};
    t0 = Radians(a0);
    t1 = t0 + SweepBetween(t0, Radians(a1));
  } else {
    // The same reading of the ratio and of the true angles as in the shape code, so an edge covers
    // the same curve before and after it becomes a spline.
    const double ratio = edge.ratio > 0 ? edge.ratio : 1.0;
    u = XY(edge.majorAxis);
    v = ratio * Perp(u);
    const auto param = [ratio](double degrees) {
      return std::atan2(std::sin(Radians(degrees)), ratio * std::cos(Radians(degrees)));
    };
    t0 = param(a0);
    t1 = t0 + SweepBetween(t0, param(a1));
  }
  // The sweep was measured counter-clockwise; exchanging the ends makes the spline run the way the
  // boundary does, so it still meets its neighbours.
  if (!edge.counterClockwise) std::swap(t0, t1);
  // The edge is replaced as a whole: the direction is now carried by the order of the control
  // points, and the old angles are gone.
  edge = SplineEdge(ConicSpline(XY(edge.center), u, v, t0, t1, m));
}

// Boundary paths, seed points and pattern settings are mapped on a copy. A polyline path either
// stays one or is rewritten as edges, and the edge loop then treats both sorts of edges alike.
dxf::Hatch TransformedHatch(const dxf::Hatch& hatch, const Affine2& m) {
  dxf::Hatch out = hatch;
  // Mirrors are left out because the in-place update of an arc edge only adds a turn; mirrored
  // arcs go the spline way. Polyline paths do accept mirrors, by changing the sign of the bulge.
  const bool keepsCircles = m.IsSimilarity() && m.Det() > 0;
  for (auto& path : out.paths) {
    if (!path.polyline.empty()) {
      if (m.IsSimilarity() || !HasBulges(path.polyline)) {
        for (auto& v : path.polyline) {
          const Vec2 q = m({v.x, v.y});
          v.x = q.x;
          v.y = q.y;
          if (m.Det() < 0) v.bulge = -v.bulge;
        }
      } else {
        // Bulges cannot follow unequal scales: the path becomes edges, which the loop
        // below then maps.
        const auto& vertices = path.polyline;
        std::vector<dxf::HatchEdge> edges;
        // The index wraps round because a hatch path is a closed loop whatever its last vertex is.
        for (std::size_t i = 0; i < vertices.size(); ++i) {
          const Vec2 p0{vertices[i].x, vertices[i].y};
          const auto& next = vertices[(i + 1) % vertices.size()];
          const Vec2 p1{next.x, next.y};
          if (p0 == p1) continue;
          if (BulgeArc(p0, p1, vertices[i].bulge)) {
            // The identity map is passed because the edge loop applies m afterwards; passing m
            // here would apply it twice.
            edges.push_back(SplineEdge(BulgeSpline(p0, p1, vertices[i].bulge, Affine2{})));
          } else {
            dxf::HatchEdge line;
            line.start = {p0.x, p0.y, 0};
            line.end = {p1.x, p1.y, 0};
            edges.push_back(line);
          }
        }
        // The loop above reads the vertices through a reference to this list, so it can be emptied
        // only now.
        path.polyline.clear();
        // Bit 2 marks a polyline boundary in DXF, which this path has just stopped being.
        path.flags &= ~2;
        path.edges = std::move(edges);
      }
    }
    for (auto& edge : path.edges) TransformHatchEdge(edge, m, keepsCircles);
  }
  for (auto& seed : out.seeds) {
    const Vec2 q = m({seed.first, seed.second});
    seed = {q.x, q.y};
  }
  // Only a similarity has one turn and one scale to pass on to the pattern; under other maps angle
  // and scale stay as stored.
  if (m.IsSimilarity()) {
    out.patternAngle = NormalizeDegrees(out.patternAngle + Degrees(RotationOf(m)));
    out.patternScale *= m.UniformScale();
  }
  return out;
}

dxf::MText TransformedMText(const dxf::MText& text, const Affine2& m) {
  dxf::MText out = text;
  Vec2 direction = Polar(Radians(text.rotation));
  if (text.xDirection && (text.xDirection->x != 0 || text.xDirection->y != 0)) {
    direction = XY(*text.xDirection);
    // FrameOf reads lengths as scales, so a direction vector of another length would distort the
    // text height and width.
    direction = (1 / Length(direction)) * direction;
  }
  const TextFrame f = FrameOf(m, direction);
  out.insert = Mapped(m, text.insert);
  // When the map flattens the text's height to nothing, the old height is kept rather than set to
  // zero.
  if (f.across > 0) out.height = text.height * f.across;
  out.referenceWidth = text.referenceWidth * f.along;
  // Direction vector and angle are both written from the same run, so that a reader of either
  // field gets the same result.
  out.xDirection = dxf::Vec3{f.run.x, f.run.y, 0};
  out.rotation = NormalizeDegrees(Degrees(std::atan2(f.run.y, f.run.x)));
  if (f.mirrored) {
    // Reading the other way, the box hangs from the opposite side of its anchor.
    const int a = std::clamp(text.attachment, 1, 9) - 1;
    // Only the column is exchanged: 1, top left, becomes 3, top right, while 5 in the middle stays
    // 5. The row stays because the text keeps its height on the side the map gave it.
    out.attachment = (a / 3) * 3 + (2 - a % 3) + 1;
  }
  return out;
}

}  // namespace

// Yields text that still reads properly under mirrors and uneven scales: FrameOf supplies size and
// direction, and for a mirror the justification is exchanged so that the text covers the same
// place.
dxf::Text TransformedText(const dxf::Text& text, const Affine2& m) {
  dxf::Text out = text;
  if (m.IsTranslation()) {
    // A plain move keeps every angle and size exactly as it was.
    for (dxf::Vec3* p : {&out.insert, out.align ? &*out.align : nullptr}) {
      // The second alignment point is optional and appears in the list as null when absent.
      if (p) *p = Mapped(m, *p);
    }
    return out;
  }
  const TextFrame f = FrameOf(m, Polar(Radians(text.rotation)));
  if (f.across > 0) {
    out.height = text.height * f.across;
    // Width follows height times this factor, so the height's growth has to be divided out. Scales
    // of 3 along and 2 across double the height and multiply the factor by 1.5, which makes the
    // width grow by 3.
    out.widthFactor = text.widthFactor * f.along / f.across;
  }
  out.rotation = NormalizeDegrees(Degrees(std::atan2(f.run.y, f.run.x)));
  out.insert = Mapped(m, text.insert);
  if (text.align) out.align = Mapped(m, *text.align);
  if (!f.mirrored) return out;
  out.oblique = -text.oblique;
  if ((text.halign == 3 || text.halign == 5) && text.align) {
    // Read the other way, the run starts at the far point.
    std::swap(out.insert, *out.align);
    return out;
  }
  // Left and right exchange, 0 becoming 2 and 2 becoming 0; centred text covers the same place
  // either way round and keeps its code.
  if (text.halign == 0 || text.halign == 2) {
    const dxf::Vec3 anchor = Mapped(m, TextOrigin(text));
    out.halign = 2 - text.halign;
    // TextOrigin reads the first point for plain left-aligned text and the second for most other
    // justifications, so both get the anchor and either choice leads to the same place.
    out.insert = anchor;
    out.align = anchor;
  }
  return out;
}

dxf::Entity TransformedEntity(const dxf::Entity& entity, const Affine2& m) {
  // Inserts are excluded here and come back unchanged below, even for a plain move; whoever places
  // an insert uses FoldIntoInsert or the map that WorldEntity returns.
  if (m.IsTranslation() && !dxf::Holds<dxf::Insert>(entity.data)) {
    // A plain move keeps every angle and size exactly as it was.
    dxf::Entity out = entity;
    out.common.extrusion = {0, 0, 1};
    dxf::Translate(out, m.tx, m.ty);
    return out;
  }
  dxf::Entity out;
  out.common = entity.common;
  // The result lies in the world plane, so the old extrusion must not be applied to it again.
  out.common.extrusion = {0, 0, 1};
  out.data = dxf::Visit(
      [&](const auto& e) -> dxf::EntityData {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, dxf::Line>) {
          return dxf::Line{Mapped(m, e.start), Mapped(m, e.end)};
        } else if constexpr (std::is_same_v<T, dxf::Point>) {
          return dxf::Point{Mapped(m, e.position)};
        } else if constexpr (std::is_same_v<T, dxf::Text>) {
          return TransformedText(e, m);
        } else if constexpr (std::is_same_v<T, dxf::MText>) {
          return TransformedMText(e, m);
        } else if constexpr (std::is_same_v<T, dxf::Arc> || std::is_same_v<T, dxf::Circle>) {
          const Vec2 c = XY(e.center);
          double start = 0, sweep = kTwoPi;
          if constexpr (std::is_same_v<T, dxf::Arc>) {
            start = Radians(e.startAngle);
            sweep = SweepBetween(start, Radians(e.endAngle));
          }
          // An uneven scale or a shear makes an ellipse of a circle; the images of two
          // perpendicular radii describe it fully.
          if (!m.IsSimilarity()) {
            return EllipseOrPoint(m(c), m.Linear({e.radius, 0}), m.Linear({0, e.radius}), start,
                                  sweep);
          }
          T out = e;
          out.center = Mapped(m, e.center);
          out.radius = e.radius * m.UniformScale();
          if constexpr (std::is_same_v<T, dxf::Arc>) {
            // A mirror turns the sweep round: its image starts at the old end.
            const double turn = RotationOf(m);
            // Mirroring x to -x gives a turn of 180 degrees, so an arc from 0 to 90 starts at 180
            // - 90 = 90 and ends at 180, in the second quadrant as it should.
            const double from = m.Det() > 0 ? start + turn : turn - (start + sweep);
            out.startAngle = Degrees(NormalizeAngle(from));
            out.endAngle = Degrees(NormalizeAngle(from + sweep));
            // Start and end of a full turn normalise to the same angle, which would read as no arc
            // at all.
            if (sweep >= kTwoPi) out.endAngle = out.startAngle + 360.0;
          }
          return out;
        } else if constexpr (std::is_same_v<T, dxf::Ellipse>) {
          const Vec2 major = XY(e.majorAxis);
          return EllipseOrPoint(m(XY(e.center)), m.Linear(major), m.Linear(e.ratio * Perp(major)),
                                e.startParam, SweepBetween(e.startParam, e.endParam));
        } else if constexpr (std::is_same_v<T, dxf::Polyline>) {
          // Fewer than two vertices have no segment to make a spline of, so they are mapped as
          // they are, whatever their bulge.
          if (m.IsSimilarity() || !HasBulges(e.vertices) || e.vertices.size() < 2) {
            return MappedPolyline(e, m, m.UniformScale());
          }
          return OutlineSpline(e.vertices, e.closed, m);
        } else if constexpr (std::is_same_v<T, dxf::Spline>) {
          // Knots, weights and degree carry over unchanged, since an affine map of a spline is the
          // spline of its mapped points.
          T out = e;
          for (auto& p : out.controlPoints) p = Mapped(m, p);
          for (auto& p : out.fitPoints) p = Mapped(m, p);
          return out;
        } else if constexpr (std::is_same_v<T, dxf::Solid>) {
          T out = e;
          for (auto& p : out.corners) p = Mapped(m, p);
          return out;
        } else if constexpr (std::is_same_v<T, dxf::Hatch>) {
          return TransformedHatch(e, m);
        } else {
          static_assert(std::is_same_v<T, dxf::Insert>);
          return e;
        }
      },
      entity.data);
  return out;
}

// Tries to express the map through position, rotation, scale and spacing alone. It returns false
// before changing anything if that cannot be done, so the caller still has the insert as it was.
bool FoldIntoInsert(dxf::Insert& insert, const Affine2& m) {
  // m · R(θ) must be a turn times a diagonal: its columns at right angles.
  const Affine2 turned = m * Affine2::Rotation(Radians(insert.rotation));
  const Vec2 k1{turned.a, turned.c}, k2{turned.b, turned.d};
  const double l1 = Length(k1), l2 = Length(k2);
  // The tolerance is relative to the column lengths, so the drawing's size does not matter. A
  // scale of (2, 1) passes for an unrotated insert but fails at 45 degrees, where the columns have
  // a dot product of -1.5.
  if (l1 == 0 || l2 == 0 || std::fabs(Dot(k1, k2)) > 1e-12 * l1 * l2) return false;
  // A mirror goes into a negative X scale, the way CAD programs write mirrored inserts.
  const bool mirrored = turned.Det() < 0;
  const double d1 = mirrored ? -l1 : l1, d2 = l2;
  // Mapping x to -x for an unrotated insert gives k1 = (-1, 0); turning it back leaves the
  // rotation at 0 and puts the mirror into the scale as -1.
  const Vec2 xAxis = mirrored ? -1.0 * k1 : k1;
  insert.insert = Mapped(m, insert.insert);
  insert.rotation = NormalizeDegrees(Degrees(std::atan2(xAxis.y, xAxis.x)));
  insert.scale.x *= d1;
  insert.scale.y *= d2;
  // Spacings take the same factors because InsertCellTransform does not apply the insert's scale
  // to them.
  insert.columnSpacing *= d1;
  insert.rowSpacing *= d2;
  // Attributes hold their own positions and are not placed through the insert's fields, so each
  // one needs the full map.
  for (auto& attribute : insert.attributes) attribute = TransformedText(attribute, m);
  for (auto& common : insert.attributeCommon) common.extrusion = {0, 0, 1};
  return true;
}

// Read from the right: the block's base point goes to the origin, then come scale, cell offset,
// rotation and the insertion point. Column 2 at spacing 10 under a rotation of 90 degrees lies 20
// up from the insertion point, whatever the scale.
Affine2 InsertCellTransform(const dxf::Insert& insert, const dxf::Vec3& base, int column, int row) {
  // Columns and rows are spaced in the insert's turned frame, unscaled.
  return Affine2::Translation(XY(insert.insert)) * Affine2::Rotation(Radians(insert.rotation)) *
         Affine2::Translation(column * insert.columnSpacing, row * insert.rowSpacing) *
         Affine2::Scale(insert.scale.x, insert.scale.y) * Affine2::Translation(-base.x, -base.y);
}

// Follows the DXF arbitrary axis rule, which derives the x and y axes of an object coordinate
// system from its normal alone, and then drops z to look at the result from above.
Affine2 OcsToWorld(const dxf::Vec3& extrusion, double elevation) {
  const double length =
      std::sqrt(extrusion.x * extrusion.x + extrusion.y * extrusion.y + extrusion.z * extrusion.z);
  // A zero vector names no plane, so the entity is taken to lie in the world plane.
  if (length == 0) return {};
  const dxf::Vec3 n{extrusion.x / length, extrusion.y / length, extrusion.z / length};
  const auto cross = [](const dxf::Vec3& a, const dxf::Vec3& b) {
    return dxf::Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  const auto unit = [](dxf::Vec3 v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return dxf::Vec3{v.x / l, v.y / l, v.z / l};
  };
  // Near the world Z axis a cross product with Z would be close to zero, so Y takes its place. For
  // the normal (0, 0, -1) this gives the axes (-1, 0, 0) and (0, 1, 0), a mirror in x.
  const bool nearZ = std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64;
  const dxf::Vec3 ax = unit(cross(nearZ ? dxf::Vec3{0, 1, 0} : dxf::Vec3{0, 0, 1}, n));
  const dxf::Vec3 ay = unit(cross(n, ax));
  // Elevation moves the plane along its normal, which shows from above only as far as the normal
  // leans; for a vertical normal it adds nothing.
  return {ax.x, ay.x, ax.y, ay.y, elevation * n.x, elevation * n.y};
}

// The length of the normal does not matter, only that it points straight up. A normal pointing
// straight down fails, since it mirrors x.
bool InWorldPlane(const dxf::Entity& entity) {
  const dxf::Vec3& n = entity.common.extrusion;
  return n.x == 0 && n.y == 0 && n.z > 0;
}

// Returns the entity together with a map still to be applied. That map is left at its default
// except for an insert that cannot take it into its own fields.
PlacedEntity WorldEntity(const dxf::Entity& entity) {
  const dxf::Vec3& n = entity.common.extrusion;
  if (InWorldPlane(entity)) return {entity, {}};
  double elevation = 0;
  bool planar = true;  // drawn in its object coordinate system
  // Finds the height of the entity's plane; one z value speaks for the whole entity, as for a
  // solid, whose first corner is read.
  dxf::Visit(
      [&](const auto& e) {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, dxf::Arc> || std::is_same_v<T, dxf::Circle>) {
          elevation = e.center.z;
        } else if constexpr (std::is_same_v<T, dxf::Text>) {
          elevation = e.insert.z;
        } else if constexpr (std::is_same_v<T, dxf::Polyline> || std::is_same_v<T, dxf::Hatch>) {
          elevation = e.elevation;
        } else if constexpr (std::is_same_v<T, dxf::Solid>) {
          elevation = e.corners[0].z;
        } else if constexpr (std::is_same_v<T, dxf::Insert>) {
          elevation = e.insert.z;
        } else {
          // Lines, points, ellipses and splines are in world coordinates already; an
          // MTEXT's insertion point is too, only its direction lies in the plane.
          planar = std::is_same_v<T, dxf::MText>;
        }
      },
      entity.data);
  dxf::Entity out = entity;
  out.common.extrusion = {0, 0, 1};
  // These coordinates are in world space already, so resetting the extrusion is all that is
  // needed.
  if (!planar) return {out, {}};
  Affine2 m = OcsToWorld(n, elevation);
  if (auto* text = dxf::GetIf<dxf::MText>(&entity.data)) {
    // A direction vector is given in world coordinates, so nothing is left to turn.
    if (text->xDirection) return {out, {}};
    const Vec2 at = XY(text->insert);
    // Applies the turning part about the insertion point, so that the point, already a world one,
    // stays where it is. The elevation shift is left out for the same reason.
    m = Affine2::Translation(at) * Affine2{m.a, m.b, m.c, m.d, 0, 0} *
        Affine2::Translation(-1.0 * at);
  }
  if (auto* insert = dxf::GetIf<dxf::Insert>(&out.data)) {
    if (FoldIntoInsert(*insert, m)) return {out, {}};
    out.data = entity.data;
    // The insert keeps its stored fields and travels with its map, which the caller has to apply
    // to the pieces it places.
    return {out, m};
  }
  return {TransformedEntity(entity, m), {}};
}

}  // namespace engine
