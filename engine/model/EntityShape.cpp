/*
 * Turns DXF entities into points, segments, arcs, curves and filled areas that can be measured for
 * bounds and distance. AddEntityShape picks a branch by entity type and appends to a Shape the
 * caller owns, so several entities can gather in one. Arcs are stored counter-clockwise whichever
 * way the path runs, while hatch rings need points in path order, so the ring helpers turn the
 * points round again. Text becomes a box estimated from its character count and placed by its
 * justification. BoxBounds, DistanceToBox and PlainBounds reach results without building a Shape
 * and have to follow the same steps as the shape code.
 */
#include "engine/model/EntityShape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace engine {
namespace {

Segment BoxEdge(const std::array<Vec2, 4>& c, std::size_t i) { return {c[i], c[(i + 1) % 4]}; }

// The edges serve bounds and outside distances; the area makes a point inside the box count as
// distance 0.
void AddBox(Shape& shape, const std::array<Vec2, 4>& c) {
  for (std::size_t i = 0; i < 4; ++i) shape.segments.push_back(BoxEdge(c, i));
  shape.areas.push_back(Area{{std::vector<Vec2>(c.begin(), c.end())}});
}

std::array<Vec2, 4> PlaceBox(Vec2 anchor, double angle, double x0, double y0, double width,
                             double height) {
  // The rotation applies first and the move second, so x0 and y0 are offsets in the text's own
  // turned frame, measured from the anchor.
  const Affine2 place = Affine2::Translation(anchor) * Affine2::Rotation(angle);
  return {place({x0, y0}), place({x0 + width, y0}), place({x0 + width, y0 + height}),
          place({x0, y0 + height})};
}

// Points of a bulged segment in the order the path runs, for inside tests.
void FlattenInPathOrder(Vec2 p0, Vec2 p1, double bulge, std::vector<Vec2>& ring) {
  // A straight segment gives no arc and adds its start alone, since the next segment supplies its
  // end.
  const auto arc = BulgeArc(p0, p1, bulge);
  if (!arc) {
    ring.push_back(p0);
    return;
  }
  std::vector<Vec2> points;
  Flatten(*arc, points);
  // A negative bulge runs clockwise from p0 to p1, but BulgeArc stores it from p1 to p0.
  if (bulge < 0) std::reverse(points.begin(), points.end());
  points.pop_back();  // the next segment starts there
  ring.insert(ring.end(), points.begin(), points.end());
}

// BulgeArc gives nothing both for straight segments and for coincident ends, so the second test
// keeps zero-length segments out of the shape.
void AddBulged(Shape& shape, Vec2 p0, Vec2 p1, double bulge) {
  if (const auto arc = BulgeArc(p0, p1, bulge)) {
    shape.arcs.push_back(*arc);
  } else if (!(p0 == p1)) {
    shape.segments.push_back({p0, p1});
  }
}

void AddPolyline(Shape& shape, const std::vector<dxf::Vertex>& vertices, bool closed,
                 std::vector<Vec2>* ring) {
  const std::size_t n = vertices.size();
  // Four vertices make 4 segments when closed and 3 when open. A single vertex makes none even
  // when closed, and the n == 0 case keeps n - 1 from wrapping round.
  const std::size_t count = closed && n > 1 ? n : (n == 0 ? 0 : n - 1);
  for (std::size_t i = 0; i < count; ++i) {
    const auto& v = vertices[i];
    const auto& w = vertices[(i + 1) % n];
    AddBulged(shape, {v.x, v.y}, {w.x, w.y}, v.bulge);
    if (ring) FlattenInPathOrder({v.x, v.y}, {w.x, w.y}, v.bulge, *ring);
  }
  // A lone vertex still has a place, so it is measured as a point.
  if (n > 0 && count == 0) shape.points.push_back({vertices[0].x, vertices[0].y});
}

void AddStraightPieces(Shape& shape, const std::vector<dxf::Vec3>& points) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    shape.segments.push_back({XY(points[i]), XY(points[i + 1])});
  }
  if (points.size() == 1) shape.points.push_back(XY(points[0]));
}

// Handles spline entities, which pass no ring, and hatch edges, which do. Without a usable curve
// the same points feed both the straight pieces and the ring, so outline and filled area agree.
void AddSpline(Shape& shape, const dxf::Spline& spline, std::vector<Vec2>* ring) {
  if (auto curve = SplineCurve(spline)) {
    // This has to come before the move below, which takes the curve's contents away.
    if (ring) Flatten(*curve, *ring);
    shape.splines.push_back(std::move(*curve));
    return;
  }
  // Fit points lie on the curve, so they are preferred; control points are left only when there
  // are fewer than two of them, the case SplineCurve turns down.
  const auto& points = spline.fitPoints.empty() ? spline.controlPoints : spline.fitPoints;
  AddStraightPieces(shape, points);
  if (ring) {
    for (const auto& p : points) ring->push_back(XY(p));
  }
}

// Hatch arc and ellipse edges keep their angles as the file has them: a clockwise
// edge stores the complements (360 - angle) of its counter-clockwise ends.
std::pair<double, double> CounterClockwiseAngles(const dxf::HatchEdge& edge) {
  if (edge.counterClockwise) return {edge.startAngle, edge.endAngle};
  // The ends swap as well as being complemented: a clockwise edge stored as 30 to 120 becomes 240
  // to 330 counter-clockwise.
  return {360.0 - edge.endAngle, 360.0 - edge.startAngle};
}

void AddHatchEdge(Shape& shape, const dxf::HatchEdge& edge, std::vector<Vec2>& ring) {
  std::vector<Vec2> points;
  switch (edge.kind) {
    case dxf::HatchEdge::Kind::Line:
      shape.segments.push_back({XY(edge.start), XY(edge.end)});
      // Only the start goes into the ring; the edge that follows brings the shared corner.
      ring.push_back(XY(edge.start));
      return;
    case dxf::HatchEdge::Kind::Arc: {
      const auto [a0, a1] = CounterClockwiseAngles(edge);
      const double start = Radians(a0);
      const CircularArc arc{XY(edge.center), std::fabs(edge.radius), start,
                            SweepBetween(start, Radians(a1))};
      shape.arcs.push_back(arc);
      Flatten(arc, points);
      break;
    }
    case dxf::HatchEdge::Kind::Ellipse: {
      const auto [a0, a1] = CounterClockwiseAngles(edge);
      // A ratio of zero or less would flatten the ellipse to a line, so it is read as a circle.
      const double ratio = edge.ratio > 0 ? edge.ratio : 1.0;
      // The angles are true angles from the major axis; the curve runs on parameters.
      const auto param = [ratio](double degrees) {
        // With ratio 0.5 a true angle of 45 degrees gives atan2(1, 0.5), about 63.4 degrees; the
        // curve point there is (0.447, 0.447) times the major length, which lies at 45 degrees
        // again. Using atan2 keeps the quadrant.
        return std::atan2(std::sin(Radians(degrees)), ratio * std::cos(Radians(degrees)));
      };
      const Vec2 major = XY(edge.majorAxis);
      const double start = param(a0);
      const EllipticArc arc{XY(edge.center), major, ratio * Perp(major), start,
                            SweepBetween(start, param(a1))};
      shape.ellipses.push_back(arc);
      Flatten(arc, points);
      break;
    }
    case dxf::HatchEdge::Kind::Spline:
      // Spline points enter the ring in the order of the curve itself; the direction flag is
      // applied to arcs and ellipses only, hence the early return.
      AddSpline(shape, edge.spline, &ring);
      return;
  }
  // Arc and ellipse points were made counter-clockwise, so a clockwise edge gets them back in the
  // order the boundary runs.
  if (!edge.counterClockwise) std::reverse(points.begin(), points.end());
  ring.insert(ring.end(), points.begin(), points.end());
}

void AddHatch(Shape& shape, const dxf::Hatch& hatch) {
  Area area;
  for (const auto& path : hatch.paths) {
    std::vector<Vec2> ring;
    // A path with polyline vertices is taken as a polyline, and its edge list is then not looked
    // at.
    if (!path.polyline.empty()) {
      AddPolyline(shape, path.polyline, true, &ring);
    } else {
      for (const auto& edge : path.edges) AddHatchEdge(shape, edge, ring);
    }
    // Fewer than three points enclose nothing. The outline pieces have already been added to the
    // shape, so such a path can still be measured as lines.
    if (ring.size() >= 3) area.rings.push_back(std::move(ring));
  }
  // The rings of all paths go into one area rather than one area each, so nested loops are judged
  // together.
  if (!area.rings.empty()) shape.areas.push_back(std::move(area));
}

}  // namespace

std::optional<CircularArc> BulgeArc(Vec2 p0, Vec2 p1, double bulge) {
  // This guards the division by the bulge below and the direction of a zero-length chord; a bulge
  // that is not finite counts as straight.
  if (bulge == 0 || !std::isfinite(bulge) || p0 == p1) return std::nullopt;
  const Vec2 chord = p1 - p0;
  // The bulge is the tangent of a quarter of the sweep. From (0,0) to (2,0) with bulge 0.5 the
  // factor is 0.75 / 2 = 0.375, so the centre is (1, 0.75) and the radius 1.25. At bulge 1 the
  // factor is 0 and the centre sits on the chord's middle, a half circle.
  const Vec2 center = p0 + 0.5 * chord + ((1 - bulge * bulge) / (4 * bulge)) * Perp(chord);
  const double sweep = 4 * std::atan(bulge);
  // The stored arc is counter-clockwise, so a negative bulge has to start from p1.
  const Vec2 from = (bulge > 0 ? p0 : p1) - center;
  return CircularArc{center, Distance(p0, center), std::atan2(from.y, from.x), std::fabs(sweep)};
}

std::optional<Nurbs> SplineCurve(const dxf::Spline& spline) {
  const auto& control = spline.controlPoints;
  if (control.size() < 2) return std::nullopt;
  Nurbs curve;
  // The check above ensures an upper limit of at least 1, which std::clamp needs. Three control
  // points allow degree 2 at most.
  curve.degree = std::clamp(spline.degree, 1, static_cast<int>(control.size()) - 1);
  const std::size_t p = static_cast<std::size_t>(curve.degree);
  for (const auto& c : control) curve.points.push_back(XY(c));
  const std::size_t n = control.size();
  // The size test comes first because the later tests index the knots. The last one asks for a
  // non-empty range between knots p and n, the part the curve is drawn over.
  const bool knotsFit = spline.knots.size() == n + p + 1 &&
                        std::is_sorted(spline.knots.begin(), spline.knots.end()) &&
                        spline.knots[p] < spline.knots[n];
  if (knotsFit) {
    curve.knots = spline.knots;
  } else {
    // Four control points at degree 2 give the knots 0 0 0 1 2 2 2, which is n + p + 1 = 7 of
    // them.
    for (std::size_t i = 0; i <= n + p; ++i) {
      curve.knots.push_back(
          static_cast<double>(std::clamp(i, p, n) - p));  // clamped, uniform inside
    }
  }
  // Weights that are all 1 change nothing, so the curve stays unweighted; a wrong count or a
  // weight that is not positive drops the whole list.
  const bool weighted =
      spline.weights.size() == n &&
      std::all_of(spline.weights.begin(), spline.weights.end(), [](double w) { return w > 0; }) &&
      std::any_of(spline.weights.begin(), spline.weights.end(), [](double w) { return w != 1; });
  if (weighted) curve.weights = spline.weights;
  // The sorted test above cannot be relied on for this: comparisons with NaN are false, so a list
  // holding NaN may pass as sorted.
  curve.orderedKnots =
      std::none_of(curve.knots.begin(), curve.knots.end(), [](double k) { return std::isnan(k); });
  return curve;
}

// Counts the bytes that do not continue a UTF-8 sequence, so a two-byte letter such as é counts
// once.
std::size_t CharacterCount(const std::string& utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

const std::string& ShownText(const dxf::Text& text) {
  return text.isAttributeDefinition ? text.tag.str() : text.text;
}

dxf::Vec3 TextOrigin(const dxf::Text& text) {
  // A missing second point also falls back to the first, which is what makes the dereference below
  // valid.
  const bool byFirstPoint =
      (text.halign == 0 && text.valign == 0) || text.halign == 3 || text.halign == 5 || !text.align;
  return byFirstPoint ? text.insert : *text.align;
}

std::array<Vec2, 4> TextBoxCorners(const dxf::Text& text, const std::string& shown) {
  const double h = text.height;
  // Five characters at height 2 and width factor 1 come to 5 * 2 * 0.6 = 6.
  const double naturalWidth =
      static_cast<double>(CharacterCount(shown)) * h * text.widthFactor * kCharacterWidth;
  if ((text.halign == 3 || text.halign == 5) && text.align) {
    // Aligned and fitted text runs from the first point to the second; aligned text
    // keeps its proportions, so its height follows the width.
    const Vec2 from = XY(text.insert), run = XY(*text.align) - from;
    const double width = Length(run);
    // When both points coincide there is no direction or width to fit, and the text is placed like
    // left-aligned text at its insertion point.
    if (width > 0) {
      // An aligned text of natural width 6 and height 2 on a run of 9 becomes 3 high; a fitted one
      // stays 2 high and only stretches.
      const double height = text.halign == 3 && naturalWidth > 0 ? h * width / naturalWidth : h;
      return PlaceBox(from, std::atan2(run.y, run.x), 0, 0, width, height);
    }
  }
  // The anchor is the box's bottom left unless shifted. Codes 1 and 4 centre it across and 2 puts
  // it at the right end; vertical code 2 centres it and 3 hangs it below. Horizontal code 4
  // centres it vertically whatever the vertical code says.
  double x0 = 0, y0 = 0;
  if (text.halign == 1 || text.halign == 4) x0 = -naturalWidth / 2;
  if (text.halign == 2) x0 = -naturalWidth;
  if (text.halign == 4 || text.valign == 2) y0 = -h / 2;
  if (text.halign != 4 && text.valign == 3) y0 = -h;
  return PlaceBox(XY(TextOrigin(text)), Radians(text.rotation), x0, y0, naturalWidth, h);
}

std::array<Vec2, 4> TextBoxCorners(const dxf::MText& text) {
  const double h = text.height;
  std::vector<double> widths;
  const std::string& s = text.plainText;
  std::size_t begin = 0;
  // Each pass adds one width, even for an empty line, so the list has an entry even for empty text
  // and the maximum below exists.
  while (true) {
    const std::size_t end = s.find_first_of("\r\n", begin);
    const std::string line = s.substr(begin, end == std::string::npos ? end : end - begin);
    widths.push_back(static_cast<double>(CharacterCount(line)) * h * kCharacterWidth);
    if (end == std::string::npos) break;
    // A carriage return with a line feed is one break, so it does not produce an extra empty line.
    begin = end + (s.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  const double widest = *std::max_element(widths.begin(), widths.end());
  const double width = text.referenceWidth > 0 ? text.referenceWidth : widest;
  double lines = 0;
  // A paragraph 25 wide in a rectangle 10 wide takes 3 lines. The small subtraction keeps an exact
  // fit such as 20 in 10 from rounding up to a third line.
  for (double w : widths) {
    // A paragraph wider than the reference rectangle wraps onto further lines.
    lines += text.referenceWidth > 0 ? std::max(1.0, std::ceil(w / width - 1e-9)) : 1.0;
  }
  const double spacing = text.lineSpacingFactor > 0 ? text.lineSpacingFactor : 1.0;
  // The first line takes one text height and each further one a full pitch: 3 lines of height 3 at
  // spacing 1 give 3 * (1 + 2 * 5/3) = 13.
  const double height = h * (1 + (lines - 1) * kLinePitch * spacing);
  // Attachment points count row by row from the top left. Number 5 becomes 4, so column 1 and row
  // 1, which centres the box; numbers outside 1 to 9 go to the nearest valid one.
  const int attachment = std::clamp(text.attachment, 1, 9) - 1;
  const int column = attachment % 3, row = attachment / 3;
  const double x0 = -width * column / 2.0;
  const double y0 = row == 0 ? -height : (row == 1 ? -height / 2 : 0.0);
  double angle = Radians(text.rotation);
  // A usable direction vector takes precedence over the rotation angle; a zero one has no angle
  // and is ignored.
  if (text.xDirection && (text.xDirection->x != 0 || text.xDirection->y != 0)) {
    angle = std::atan2(text.xDirection->y, text.xDirection->x);
  }
  return PlaceBox(XY(text.insert), angle, x0, y0, width, height);
}

// The data has to hold a Text or an MText; anything that is not a Text is fetched as MText.
std::array<Vec2, 4> TextBox(const dxf::EntityData& text) {
  if (const auto* t = dxf::GetIf<dxf::Text>(&text)) return TextBoxCorners(*t, ShownText(*t));
  return TextBoxCorners(dxf::Get<dxf::MText>(text));
}

// The same sums as Bounds and DistanceTo of the shape AddBox makes.
Box BoxBounds(const std::array<Vec2, 4>& corners) {
  Box box;
  for (std::size_t i = 0; i < 4; ++i) box.Add(Bounds(BoxEdge(corners, i)));
  return box;
}

// Zero inside stands for the filled area; outside, the nearest of the four edges decides.
double DistanceToBox(const std::array<Vec2, 4>& corners, Vec2 p) {
  if (InsideRing(corners, p)) return 0;
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < 4; ++i) best = std::min(best, DistanceTo(BoxEdge(corners, i), p));
  return best;
}

Shape EntityShape(const dxf::Entity& entity) {
  Shape shape;
  AddEntityShape(entity, shape);
  return shape;
}

// Each entity type has its own branch, chosen at compile time. A type added to the model without a
// branch here stops the build at the static_assert.
void AddEntityShape(const dxf::Entity& entity, Shape& shape) {
  dxf::Visit(
      [&](const auto& e) {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, dxf::Line>) {
          shape.segments.push_back({XY(e.start), XY(e.end)});
        } else if constexpr (std::is_same_v<T, dxf::Point>) {
          shape.points.push_back(XY(e.position));
        } else if constexpr (std::is_same_v<T, dxf::Text>) {
          AddBox(shape, TextBoxCorners(e, ShownText(e)));
        } else if constexpr (std::is_same_v<T, dxf::MText>) {
          AddBox(shape, TextBoxCorners(e));
        } else if constexpr (std::is_same_v<T, dxf::Arc>) {
          const double start = Radians(e.startAngle);
          // A circle of radius 0 has no curve to measure, so its centre stands in as a point.
          // PlainBounds makes the same test.
          if (e.radius == 0) {
            shape.points.push_back(XY(e.center));
          } else {
            shape.arcs.push_back({XY(e.center), std::fabs(e.radius), start,
                                  SweepBetween(start, Radians(e.endAngle))});
          }
        } else if constexpr (std::is_same_v<T, dxf::Circle>) {
          if (e.radius == 0) {
            shape.points.push_back(XY(e.center));
          } else {
            shape.arcs.push_back({XY(e.center), std::fabs(e.radius), 0, kTwoPi});
          }
        } else if constexpr (std::is_same_v<T, dxf::Ellipse>) {
          const Vec2 major = XY(e.majorAxis);
          shape.ellipses.push_back({XY(e.center), major, e.ratio * Perp(major), e.startParam,
                                    SweepBetween(e.startParam, e.endParam)});
        } else if constexpr (std::is_same_v<T, dxf::Polyline>) {
          // No ring is collected, so even a closed polyline is an outline and not a filled area.
          AddPolyline(shape, e.vertices, e.closed, nullptr);
        } else if constexpr (std::is_same_v<T, dxf::Spline>) {
          AddSpline(shape, e, nullptr);
        } else if constexpr (std::is_same_v<T, dxf::Solid>) {
          // DXF lists the corners as 1, 2, 4, 3 of the outline; three corners make a
          // triangle (the fourth repeats the third).
          std::vector<Vec2> outline{XY(e.corners[0]), XY(e.corners[1]), XY(e.corners[3])};
          if (!(e.corners[3] == e.corners[2])) outline.push_back(XY(e.corners[2]));
          for (std::size_t i = 0; i < outline.size(); ++i) {
            shape.segments.push_back({outline[i], outline[(i + 1) % outline.size()]});
          }
          shape.areas.push_back(Area{{outline}});
        } else if constexpr (std::is_same_v<T, dxf::Hatch>) {
          AddHatch(shape, e);
        } else {
          static_assert(std::is_same_v<T, dxf::Insert>);
        }
      },
      entity.data);
}

// Exact agreement with the shape depends on repeating the branches of AddEntityShape and
// AddPolyline, including the zero-radius and single-vertex cases; a change there has to be made
// here too.
std::optional<Box> PlainBounds(const dxf::Entity& entity) {
  // Adds what Bounds(Shape) would, in its order: points, then segments, then arcs.
  Box box;
  if (const auto* line = dxf::GetIf<dxf::Line>(&entity.data)) {
    box.Add(Bounds(Segment{XY(line->start), XY(line->end)}));
    return box;
  }
  if (const auto* arc = dxf::GetIf<dxf::Arc>(&entity.data)) {
    const double start = Radians(arc->startAngle);
    if (arc->radius == 0) {
      box.Add(XY(arc->center));
    } else {
      box.Add(Bounds(CircularArc{XY(arc->center), std::fabs(arc->radius), start,
                                 SweepBetween(start, Radians(arc->endAngle))}));
    }
    return box;
  }
  const auto* polyline = dxf::GetIf<dxf::Polyline>(&entity.data);
  if (polyline == nullptr) return std::nullopt;
  const auto& vertices = polyline->vertices;
  const std::size_t n = vertices.size();
  const std::size_t count = polyline->closed && n > 1 ? n : (n == 0 ? 0 : n - 1);
  // A polyline without vertices adds nothing and still returns a box, an untouched one, because an
  // empty optional means the kind is not handled here.
  if (n > 0 && count == 0) box.Add(Vec2{vertices[0].x, vertices[0].y});
  // The arcs wait for the segments; one list per thread, refilled.
  thread_local std::vector<CircularArc> arcs;
  // The list still holds the arcs of the previous call on this thread.
  arcs.clear();
  for (std::size_t i = 0; i < count; ++i) {
    const auto& v = vertices[i];
    const auto& w = vertices[(i + 1) % n];
    const Vec2 p0{v.x, v.y};
    const Vec2 p1{w.x, w.y};
    if (const auto arc = BulgeArc(p0, p1, v.bulge)) {
      arcs.push_back(*arc);
    } else if (!(p0 == p1)) {
      box.Add(Bounds(Segment{p0, p1}));
    }
  }
  for (const auto& arc : arcs) box.Add(Bounds(arc));
  return box;
}

}  // namespace engine
