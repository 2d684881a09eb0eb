/*
 * Turns a parsed drawing into one flat list of coloured shapes, together with the box that
 * encloses them. Each model space entity gets its colour resolved, its curves flattened to points
 * and its coordinates mapped to the drawing, and is then appended to a scene shared by the whole
 * run. Block inserts recurse through the same entity dispatch, handing down a context with the
 * transform, inherited colour, part and depth. Texts are laid out by Pango at one fixed size, and
 * a matrix carries their real size and position. A shared item budget ends the work early on huge
 * drawings.
 */
#include "render/Scene.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <map>
#include <numbers>
#include <string>

#include "engine/dxf/Transform.h"
#include "render/Palette.h"

namespace render {

void PangoLayoutDeleter::operator()(PangoLayout* layout) const {
  // A shared_ptr made from a null pointer and a deleter still calls that deleter, and
  // g_object_unref does not accept null.
  if (layout) g_object_unref(layout);
}

std::shared_ptr<PangoLayout> NewLayout(PangoContext* context, const std::string& text,
                                       double pixelSize, bool bold) {
  std::shared_ptr<PangoLayout> layout(pango_layout_new(context), PangoLayoutDeleter{});
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
  // An absolute size is in device units, so the font resolution of the context does not change it.
  // Pango counts in 1/PANGO_SCALE steps.
  pango_font_description_set_absolute_size(font, pixelSize * PANGO_SCALE);
  if (bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  // The layout keeps its own copy of the description, so ours can be freed straight after.
  pango_layout_set_font_description(layout.get(), font);
  pango_font_description_free(font);
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  return layout;
}

double CapitalHeight(PangoContext* context) {
  // The ink box of a flat-topped letter is measured at size 100 and divided back: an ink height of
  // 73 units gives 0.73.
  auto layout = NewLayout(context, "H", 100);
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout.get(), &ink, &logical);
  const double height = static_cast<double>(ink.height) / PANGO_SCALE / 100.0;
  // Text heights are later divided by this value, so an empty ink box must not give zero.
  return height > 0 ? height : 0.73;
}

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;
// Enough for a smooth circle at any picture size we make: the chord's sagitta stays
// under a fifth of a pixel for a circle that fills an 8192-pixel picture.
constexpr double kRadiansPerSegment = 2 * kPi / 360.0;
// A drawing crafted to explode (nested arrays of blocks) stops growing the picture
// here instead of eating the machine.
constexpr std::size_t kItemBudget = 400000;
constexpr int kMaxBlockDepth = 16;
// Limits rows times columns of one insert, not each of them separately.
constexpr int kMaxArrayCopies = 4096;

// Drops z, so sloping geometry is drawn as its projection on the XY plane.
Pt Xy(const dxf::Vec3& v) { return {v.x, v.y}; }

bool Finite(double v) { return std::isfinite(v); }

// Appends both end points, so n steps give n + 1 points; a sweep of 0.1 radians gives 6 steps and
// 7 points. A negative sweep runs clockwise. For unequal radii `t` is the ellipse parameter, not
// the angle seen from the centre.
void AppendArc(Ring& out, Pt centre, double rx, double ry, double rotation, double from,
               double sweep) {
  // Converting NaN or infinity to int below would be undefined; such an arc adds no points.
  if (!Finite(from) || !Finite(sweep)) return;
  const int steps =
      std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / kRadiansPerSegment)), 2, 2000);
  const double cs = std::cos(rotation), sn = std::sin(rotation);
  for (int i = 0; i <= steps; ++i) {
    const double t = from + sweep * i / steps;
    const double x = rx * std::cos(t), y = ry * std::sin(t);
    out.push_back({centre.x + cs * x - sn * y, centre.y + sn * x + cs * y});
  }
}

// One polyline segment from `p` to `q` with the bulge of `p`, without its first point.
void AppendSegment(Ring& out, Pt p, Pt q, double bulge) {
  // A straight segment has no centre: the division by the bulge below would blow up.
  if (std::fabs(bulge) < 1e-12 || !Finite(bulge)) {
    out.push_back(q);
    return;
  }
  const double dx = q.x - p.x, dy = q.y - p.y;
  // The bulge is the tangent of a quarter of the arc's angle. From (0,0) to (2,0) with bulge 0.5,
  // k is 0.375, the centre (1, 0.75) and the radius 1.25. A negative bulge puts the centre on the
  // other side and makes the sweep clockwise.
  const double k = (1 - bulge * bulge) / (4 * bulge);
  const Pt centre{(p.x + q.x) / 2 - dy * k, (p.y + q.y) / 2 + dx * k};
  const double radius = std::hypot(p.x - centre.x, p.y - centre.y);
  const double start = std::atan2(p.y - centre.y, p.x - centre.x);
  Ring arc;
  AppendArc(arc, centre, radius, radius, 0, start, 4 * std::atan(bulge));
  // The computed ends are left out and the exact `q` is added instead, so rounding cannot open a
  // gap between neighbouring segments.
  if (arc.size() > 1) out.insert(out.end(), arc.begin() + 1, arc.end() - 1);
  out.push_back(q);
}

// A closed ring ends on its first vertex again: four straight vertices give five points. The last
// vertex's bulge counts only when closed, for the segment back to the start.
Ring BulgedRing(const std::vector<dxf::Vertex>& vertices, bool closed) {
  Ring ring;
  // Without this an open, empty list would make n - 1 wrap around to a huge count.
  if (vertices.empty()) return ring;
  ring.push_back({vertices[0].x, vertices[0].y});
  const std::size_t n = vertices.size();
  const std::size_t segments = closed ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const auto& a = vertices[i];
    const auto& b = vertices[(i + 1) % n];
    AppendSegment(ring, {a.x, a.y}, {b.x, b.y}, a.bulge);
  }
  return ring;
}

// Tries three sources in turn: control points with a valid knot vector, then fit points, then the
// bare control polygon. The result can be empty, which AddStroke ignores.
Ring SampleSpline(const dxf::Spline& spline) {
  Ring out;
  const auto& cps = spline.controlPoints;
  const std::size_t n = cps.size();
  const int p = spline.degree;
  const auto& knots = spline.knots;
  // Weights count only when there is exactly one for each control point; otherwise all are taken
  // as 1.
  const bool rational = spline.weights.size() == n;
  // A B-spline of degree p over n control points needs n + p + 1 knots; the indexing below relies
  // on it.
  if (n >= 2 && p >= 1 && static_cast<std::size_t>(p) < n && knots.size() == n + p + 1) {
    // The curve is defined only between these two knots; the ones outside merely shape its ends.
    const double t0 = knots[p], t1 = knots[n];
    if (Finite(t0) && Finite(t1) && t1 > t0) {
      // Takes 24 samples for each control point beyond the degree: 10 points of degree 3 give 168
      // steps, so 169 points.
      const int samples = std::clamp(static_cast<int>(n - p) * 24, 24, 6000);
      std::vector<double> wx(p + 1), wy(p + 1), ww(p + 1);
      for (int s = 0; s <= samples; ++s) {
        // The last sample takes t1 itself, so rounding cannot stop the curve short of its end.
        const double t = s == samples ? t1 : t0 + (t1 - t0) * s / samples;
        // Finds the knot span holding `t`. Stopping at n - 1 keeps t1 in the last span and the
        // control point index in range.
        std::size_t k = static_cast<std::size_t>(p);
        while (k + 1 < n && knots[k + 1] <= t) ++k;
        // The p + 1 control points that affect this span are loaded multiplied by their weights,
        // so that a rational curve can be blended linearly.
        for (int j = 0; j <= p; ++j) {
          const auto& c = cps[k - p + j];
          const double w = rational ? spline.weights[k - p + j] : 1.0;
          wx[j] = c.x * w, wy[j] = c.y * w, ww[j] = w;
        }
        for (int r = 1; r <= p; ++r) {
          // Runs downwards because entry j needs entry j - 1 from the previous round, which an
          // upward loop would already have overwritten.
          for (int j = p; j >= r; --j) {
            const std::size_t i = k - p + j;
            const double span = knots[i + p - r + 1] - knots[i];
            // Repeated knots make a span of zero length; alpha 0 avoids dividing by it.
            const double alpha = span > 0 ? (t - knots[i]) / span : 0;
            wx[j] = (1 - alpha) * wx[j - 1] + alpha * wx[j];
            wy[j] = (1 - alpha) * wy[j - 1] + alpha * wy[j];
            ww[j] = (1 - alpha) * ww[j - 1] + alpha * ww[j];
          }
        }
        // Divides the weight out again; a point whose blended weight is zero has no position and
        // is skipped.
        if (ww[p] != 0) out.push_back({wx[p] / ww[p], wy[p] / ww[p]});
      }
      return out;
    }
  }
  const auto& fit = spline.fitPoints;
  if (fit.size() >= 2) {
    // Through the fit points as a Catmull-Rom curve: what the editor shows before it
    // has computed the control points.
    const std::size_t m = fit.size();
    out.push_back(Xy(fit[0]));
    for (std::size_t i = 0; i + 1 < m; ++i) {
      // The first and last segments lack a neighbour on one side, so the end point stands in for
      // it.
      const Pt p0 = Xy(fit[i == 0 ? 0 : i - 1]), p1 = Xy(fit[i]), p2 = Xy(fit[i + 1]),
               p3 = Xy(fit[std::min(i + 2, m - 1)]);
      // Starts at 1 because t = 0 is the point already added: three fit points give 1 + 2 * 16 =
      // 33 points.
      for (int s = 1; s <= 16; ++s) {
        const double t = s / 16.0, t2 = t * t, t3 = t2 * t;
        auto blend = [&](double a, double b, double c, double d) {
          return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                        (-a + 3 * b - 3 * c + d) * t3);
        };
        out.push_back({blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y)});
      }
    }
    return out;
  }
  for (const auto& c : cps) out.push_back(Xy(c));
  return out;
}

// Maps object coordinates to the drawing by using the x and y parts of the object axes as matrix
// columns. An extrusion straight up needs no change and returns the identity.
Affine ObjectTransform(const dxf::Vec3& extrusion) {
  if (extrusion.x == 0 && extrusion.y == 0 && extrusion.z > 0) return {};
  const dxf::OcsAxes axes = dxf::ObjectAxes(extrusion);
  return {axes.x.x, axes.x.y, axes.y.x, axes.y.y, 0, 0};
}

// Compares byte by byte, ignoring case; names of different length are never equal. The casts
// matter because tolower is undefined for negative char values.
bool SameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Serves for one Build call, which moves the scene out. It refers to the drawing without copying
// it, so the drawing must outlive it.
class Builder {
 public:
  Builder(const dxf::Drawing& drawing, PangoContext* context)
      : drawing_(drawing), context_(context), capital_(CapitalHeight(context) * kNominal) {
    // When a layer name occurs twice, the later colour replaces the earlier one.
    for (const auto& layer : drawing.layers) layers_[layer.name] = layer.color;
  }

  SceneContent Build(const std::vector<int>& partOf) {
    for (std::size_t i = 0; i < drawing_.entities.size(); ++i) {
      Context top;
      // `partOf` may be shorter than the entity list; the entities beyond it belong to no part.
      top.part = i < partOf.size() ? partOf[i] : -1;
      AddEntity(drawing_.entities[i], top);
    }
    return std::move(scene_);
  }

 private:
  static constexpr double kNominal = 100;  // the size texts are laid out at

  // What an entity takes over from its surroundings. The defaults describe model space: identity
  // transform, no part, depth 0.
  struct Context {
    Affine toDrawing;  // of the block the entity sits in
    bool inBlock = false;
    Colour parent{0, 0, 0};  // what BYBLOCK (and layer 0 in a block) means
    int part = -1;
    int depth = 0;
  };

  // A layer that is not in the table gets colour index 7.
  Colour LayerColour(const std::string& name) const {
    if (auto it = layers_.find(name); it != layers_.end()) return IndexColour(it->second);
    return IndexColour(7);
  }

  // A true colour beats the index, 0 means by block, and 256 or an index out of range means by
  // layer. Inside a block, a by-layer entity on layer "0" takes the insert's colour, while on
  // another layer it takes that layer's colour.
  Colour Resolve(const dxf::EntityCommon& common, const Context& at) const {
    if (common.trueColor) return TrueColour(*common.trueColor);
    if (common.color == 0) return at.parent;
    if (common.color == 256 || common.color < 0 || common.color > 256) {
      if (at.inBlock && common.layer == "0") return at.parent;
      return LayerColour(common.layer);
    }
    return IndexColour(common.color);
  }

  // Counts items over the whole scene, so the loops below can also stop early instead of computing
  // shapes that Add would drop.
  bool Full() const { return scene_.items.size() >= kItemBudget; }

  void Add(std::variant<Stroke, Area, Hatching, Lettering, Dot> shape, Colour colour,
           const Context& at) {
    if (Full()) return;
    scene_.items.push_back({std::move(shape), colour, at.part});
  }

  // Maps a ring to the drawing and grows the box with the mapped points. Strokes, areas and
  // hatchings all pass through here; texts and dots extend the box themselves.
  Ring Place(Ring ring, const Affine& t) {
    for (auto& p : ring) {
      p = t(p);
      scene_.box.Add(p);
    }
    return ring;
  }

  void AddStroke(Ring ring, bool closed, const Affine& t, Colour colour, const Context& at) {
    if (ring.empty()) return;
    Add(Stroke{Place(std::move(ring), t), closed}, colour, at);
  }

  void AddPolyline(const dxf::Polyline& pl, const Affine& t, Colour colour, const Context& at) {
    const auto& v = pl.vertices;
    if (v.empty()) return;
    // One positive width at any vertex switches the whole polyline from a single stroke to a
    // separate shape for each segment.
    bool wide = pl.constantWidth > 0;
    for (const auto& vertex : v) wide = wide || vertex.startWidth > 0 || vertex.endWidth > 0;
    if (!wide) {
      AddStroke(BulgedRing(v, pl.closed), pl.closed, t, colour, at);
      return;
    }
    // Each wide segment is a band between its two offset curves, its width running
    // from the start width to the end width.
    const std::size_t n = v.size();
    const std::size_t segments = pl.closed ? n : n - 1;
    for (std::size_t i = 0; i < segments && !Full(); ++i) {
      const auto& a = v[i];
      const auto& b = v[(i + 1) % n];
      double w0 = a.startWidth, w1 = a.endWidth;
      // The constant width applies only where the segment has no width of its own at either end.
      if (w0 == 0 && w1 == 0) w0 = w1 = pl.constantWidth;
      // AppendSegment leaves out the first point, so it is put in beforehand.
      Ring centre{{a.x, a.y}};
      AppendSegment(centre, {a.x, a.y}, {b.x, b.y}, a.bulge);
      if (w0 <= 0 && w1 <= 0) {
        AddStroke(centre, false, t, colour, at);
        continue;
      }
      Ring left, right;
      const std::size_t m = centre.size();
      for (std::size_t j = 0; j < m; ++j) {
        // The direction at a point is taken from its two neighbours, which keeps the band even
        // along an arc; at the ends only one side is available.
        const Pt prev = centre[j == 0 ? 0 : j - 1], next = centre[j + 1 < m ? j + 1 : m - 1];
        double tx = next.x - prev.x, ty = next.y - prev.y;
        const double len = std::hypot(tx, ty);
        // Coinciding points have no direction to offset from.
        if (len == 0) continue;
        tx /= len, ty /= len;
        // From (0,0) to (10,0) with widths 1 and 3, half is 0.5 and then 1.5, so the left side
        // runs from (0, 0.5) to (10, 1.5).
        const double half = (w0 + (w1 - w0) * (m > 1 ? double(j) / double(m - 1) : 0)) / 2;
        left.push_back({centre[j].x - ty * half, centre[j].y + tx * half});
        right.push_back({centre[j].x + ty * half, centre[j].y - tx * half});
      }
      // Going out along the left side and back along the reversed right side gives one outline
      // that does not cross over between the ends.
      left.insert(left.end(), right.rbegin(), right.rend());
      // A segment of zero length leaves no points here and draws nothing.
      if (left.size() >= 3) Add(Area{{Place(std::move(left), t)}, false}, colour, at);
    }
  }

  void AddHatch(const dxf::Hatch& hatch, const Affine& t, Colour colour, const Context& at) {
    std::vector<Ring> rings;
    for (const auto& path : hatch.paths) {
      Ring ring;
      // This bit marks a boundary stored as a polyline; other boundaries are lists of edges.
      if (path.flags & 2) {
        ring = BulgedRing(path.polyline, true);
      } else {
        for (const auto& edge : path.edges) AppendEdge(ring, edge);
      }
      // Placed only after the size test, so a degenerate path does not widen the box.
      if (ring.size() >= 3) rings.push_back(Place(std::move(ring), t));
    }
    if (rings.empty()) return;
    if (hatch.solidFill) {
      Add(Area{std::move(rings), true}, colour, at);
    } else {
      // The pattern's lines at its angle; the common patterns are 45-degree hatching.
      const Pt x0 = t({0, 0}), x1 = t({std::cos((hatch.patternAngle + 45) * kDegree),
                                       std::sin((hatch.patternAngle + 45) * kDegree)});
      // The angle is measured between two mapped points, so a rotated or mirrored block turns the
      // lines too, while its shift cancels out. Pattern angle 0 in an unrotated block gives 45
      // degrees.
      Add(Hatching{std::move(rings), std::atan2(x1.y - x0.y, x1.x - x0.x)}, colour, at);
    }
  }

  // Edges are joined in stored order without sorting; a corner shared by two edges simply appears
  // twice.
  static void AppendEdge(Ring& ring, const dxf::HatchEdge& edge) {
    using Kind = dxf::HatchEdge::Kind;
    switch (edge.kind) {
      case Kind::Line:
        ring.push_back(Xy(edge.start));
        ring.push_back(Xy(edge.end));
        break;
      case Kind::Arc:
      case Kind::Ellipse: {
        // A clockwise edge stores the angles of its mirror image.
        double from = edge.startAngle * kDegree, to = edge.endAngle * kDegree;
        if (!edge.counterClockwise) from = -from, to = -to;
        double sweep = to - from;
        // Whole turns are added until the sweep has the edge's direction. Counterclockwise from
        // 350 to 10 degrees, -340 becomes 20; clockwise from 0 to 90, the sweep is already -90.
        // Equal angles give a full turn.
        if (edge.counterClockwise) {
          while (sweep <= 0) sweep += 2 * kPi;
        } else {
          while (sweep >= 0) sweep -= 2 * kPi;
        }
        if (std::fabs(sweep) > 2 * kPi) sweep = std::copysign(2 * kPi, sweep);
        if (edge.kind == Kind::Arc) {
          AppendArc(ring, Xy(edge.center), edge.radius, edge.radius, 0, from, sweep);
        } else {
          // The axis is a vector from the centre: (0,4) with ratio 0.5 gives radii 4 and 2, turned
          // by 90 degrees.
          const double major = std::hypot(edge.majorAxis.x, edge.majorAxis.y);
          AppendArc(ring, Xy(edge.center), major, major * edge.ratio,
                    std::atan2(edge.majorAxis.y, edge.majorAxis.x), from, sweep);
        }
        break;
      }
      case Kind::Spline: {
        const Ring curve = SampleSpline(edge.spline);
        ring.insert(ring.end(), curve.begin(), curve.end());
        break;
      }
    }
  }

  void AddLettering(std::shared_ptr<PangoLayout> layout, const Affine& toDrawing, Colour colour,
                    const Context& at) {
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout.get(), &ink, &logical);
    const double x = logical.x / double(PANGO_SCALE), y = logical.y / double(PANGO_SCALE);
    const double w = logical.width / double(PANGO_SCALE), h = logical.height / double(PANGO_SCALE);
    // All four corners are mapped because a rotated or slanted box can have its extremes at any of
    // them.
    for (Pt corner : {Pt{x, y}, Pt{x + w, y}, Pt{x + w, y + h}, Pt{x, y + h}})
      scene_.box.Add(toDrawing(corner));
    Add(Lettering{std::move(layout), toDrawing, w, h}, colour, at);
  }

  void AddText(const dxf::Text& text, const Affine& ocs, Colour colour, const Context& at) {
    // Written as !(height > 0) so that NaN is rejected as well.
    if (text.text.empty() || text.invisible || !(text.height > 0) || !Finite(text.height)) return;
    auto layout = NewLayout(context_, text.text, kNominal);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout.get(), &ink, &logical);
    const double width = logical.width / double(PANGO_SCALE);
    const double baseline = pango_layout_get_baseline(layout.get()) / double(PANGO_SCALE);
    const double descent = logical.height / double(PANGO_SCALE) - baseline;
    // With capital_ at 73, a text height of 7.3 gives 0.1.
    double s = text.height / capital_;  // drawing units per layout unit
    double wf = text.widthFactor > 0 && Finite(text.widthFactor) ? text.widthFactor : 1;
    double rotation = text.rotation * kDegree;
    Pt ref = Xy(text.insert);
    double dx = 0, dy = 0;
    // 3 is aligned and 5 is fit; without a second point they are placed from the insertion point
    // like left-justified text.
    const bool twoPoint = (text.halign == 3 || text.halign == 5) && text.align;
    if (twoPoint) {
      // Aligned and fit texts run from the first alignment point to the second.
      const Pt p2 = Xy(*text.align);
      const double length = std::hypot(p2.x - ref.x, p2.y - ref.y);
      if (length > 0 && width > 0) {
        rotation = std::atan2(p2.y - ref.y, p2.x - ref.x);
        // Fit keeps the height and stretches the width, aligned scales both. For length 50, width
        // 200 and s 0.2, fit gives wf 1.25, while aligned with wf 1 gives s 0.25.
        if (text.halign == 5) {
          wf = length / (width * s);
        } else {
          s = length / (width * wf);
        }
      }
    } else {
      // The alignment point counts only when some justification is set; plain left baseline text
      // stays at its insertion point.
      if ((text.halign != 0 || text.valign != 0) && text.align) ref = Xy(*text.align);
      const double w = width * s * wf, h = capital_ * s;
      if (text.halign == 1 || text.halign == 4) dx = -w / 2;
      if (text.halign == 2) dx = -w;
      // The offsets are in the unrotated text frame with the baseline at y = 0. Bottom lifts the
      // text by its descent, middle lowers it by half the capital height and top by all of it.
      if (text.halign == 4) {
        dy = -h / 2;
      } else if (text.valign == 1) {
        dy = descent * s;
      } else if (text.valign == 2) {
        dy = -h / 2;
      } else if (text.valign == 3) {
        dy = -h;
      }
    }
    // An oblique angle that is not finite gives no slant instead of spoiling the whole matrix.
    const double shear =
        std::isfinite(std::tan(text.oblique * kDegree)) ? std::tan(text.oblique * kDegree) : 0;
    // Flips y, since layouts count downwards, and puts the baseline at y = 0.
    const Affine local{s * wf, 0, 0, -s, 0, baseline * s};
    // The order matters: the slant leaves the baseline in place, the justification shifts along
    // the unrotated text, and rotating before the move to `ref` turns the text about its reference
    // point, not the drawing's origin.
    const Affine toDrawing = local.Then(Affine{1, 0, shear, 1, 0, 0})
                                 .Then(Affine::Translate(dx, dy))
                                 .Then(Affine::Rotate(rotation))
                                 .Then(Affine::Translate(ref.x, ref.y))
                                 .Then(ocs);
    AddLettering(std::move(layout), toDrawing, colour, at);
  }

  void AddMText(const dxf::MText& mtext, const Affine& t, Colour colour, const Context& at) {
    std::string text;
    for (std::size_t i = 0; i < mtext.plainText.size(); ++i) {
      const char c = mtext.plainText[i];
      // "A\r\nB" and "A\rB" both become "A\nB".
      if (c == '\r') {
        text += '\n';
        if (i + 1 < mtext.plainText.size() && mtext.plainText[i + 1] == '\n') ++i;
      } else {
        text += c;
      }
    }
    if (text.empty() || !(mtext.height > 0) || !Finite(mtext.height)) return;
    auto layout = NewLayout(context_, text, kNominal);
    const double s = mtext.height / capital_;
    const int attachment = std::clamp(mtext.attachment, 1, 9);
    // Attachments count row by row from the top left: 6 gives column 2 and row 1, the middle of
    // the right side.
    const int column = (attachment - 1) % 3, row = (attachment - 1) / 3;
    static constexpr PangoAlignment kAlign[] = {PANGO_ALIGN_LEFT, PANGO_ALIGN_CENTER,
                                                PANGO_ALIGN_RIGHT};
    pango_layout_set_alignment(layout.get(), kAlign[column]);
    const double boxWidth =
        mtext.referenceWidth > 0 && Finite(mtext.referenceWidth) ? mtext.referenceWidth / s : 0;
    // The limit keeps the scaled width within an int. Without a usable width the text is not
    // wrapped.
    if (boxWidth > 0 && boxWidth * PANGO_SCALE < 1e9) {
      pango_layout_set_width(layout.get(), static_cast<int>(boxWidth * PANGO_SCALE));
      pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
    // Lines five thirds of the text height apart, times the spacing factor.
    PangoRectangle ink, logical;
    {
      auto one = NewLayout(context_, "H", kNominal);
      pango_layout_get_extents(one.get(), &ink, &logical);
      const double natural = logical.height / double(PANGO_SCALE);
      const double factor = mtext.lineSpacingFactor > 0 && Finite(mtext.lineSpacingFactor)
                                ? std::min(mtext.lineSpacingFactor, 4.0)
                                : 1.0;
      // With capital_ at 73 and factor 1 the lines should be about 121.7 apart; a natural height
      // of 116 then needs 5.7 more. Spacing is only ever added, so a small factor leaves the
      // natural distance.
      const double extra = 5.0 / 3.0 * capital_ * factor - natural;
      if (extra > 0) pango_layout_set_spacing(layout.get(), static_cast<int>(extra * PANGO_SCALE));
    }
    // Measured only now, because the wrapping, alignment and spacing set above all move the lines.
    pango_layout_get_extents(layout.get(), &ink, &logical);
    // Wrapped text is anchored on its reference width, even when its lines are shorter.
    const double width = boxWidth > 0 ? boxWidth : logical.width / double(PANGO_SCALE);
    const double firstBaseline = pango_layout_get_baseline(layout.get()) / double(PANGO_SCALE);
    double lastBaseline = firstBaseline;
    PangoLayoutIter* lines = pango_layout_get_iter(layout.get());
    do {
      lastBaseline = pango_layout_iter_get_baseline(lines) / double(PANGO_SCALE);
    } while (pango_layout_iter_next_line(lines));
    pango_layout_iter_free(lines);
    const double top = firstBaseline - capital_;
    const double u = column * width / 2;
    // Top attachment uses the top of the first line's capitals, bottom the last baseline, and
    // middle the point halfway between.
    const double v = row == 0 ? top : row == 1 ? (top + lastBaseline) / 2 : lastBaseline;
    double rotation = mtext.rotation * kDegree;
    // A direction vector overrides the rotation angle; a zero vector has no direction and is
    // ignored.
    if (mtext.xDirection && (mtext.xDirection->x != 0 || mtext.xDirection->y != 0))
      rotation = std::atan2(mtext.xDirection->y, mtext.xDirection->x);
    // The shift brings the anchor (u, v) to the origin, so the rotation turns the text about its
    // attachment point.
    const Affine toDrawing = Affine{s, 0, 0, -s, -u * s, v * s}
                                 .Then(Affine::Rotate(rotation))
                                 .Then(Affine::Translate(mtext.insert.x, mtext.insert.y))
                                 .Then(t);
    AddLettering(std::move(layout), toDrawing, colour, at);
  }

  void AddInsert(const dxf::Insert& insert, const dxf::EntityCommon& common, Colour colour,
                 const Context& at) {
    const dxf::Block* block = nullptr;
    // An exact name is preferred, and case is ignored only if there is none. In both loops the
    // last match wins.
    for (const auto& b : drawing_.blocks) {
      if (b.name == insert.block) block = &b;
    }
    if (!block) {
      for (const auto& b : drawing_.blocks) {
        if (SameName(b.name, insert.block)) block = &b;
      }
    }
    const Affine ocs = ObjectTransform(common.extrusion).Then(at.toDrawing);
    // A block that inserts itself, directly or not, is drawn to a fixed depth only.
    if (block && at.depth < kMaxBlockDepth) {
      Context inner;
      inner.inBlock = true;
      inner.parent = colour;
      inner.part = at.part;
      inner.depth = at.depth + 1;
      const int columns = std::clamp(insert.columns, 1, kMaxArrayCopies);
      // Rows get what the columns leave of the limit: with 100 columns, at most 40 rows.
      const int rows = std::clamp(insert.rows, 1, kMaxArrayCopies / columns);
      for (int r = 0; r < rows && !Full(); ++r) {
        for (int c = 0; c < columns && !Full(); ++c) {
          // The base point goes to the origin first, so scale and rotation act about it. The array
          // offset comes after the scale and before the rotation: spacing is not scaled, but the
          // grid turns with the insert.
          inner.toDrawing =
              Affine::Translate(-block->base.x, -block->base.y)
                  .Then(Affine::Scale(insert.scale.x, insert.scale.y))
                  .Then(Affine::Translate(c * insert.columnSpacing, r * insert.rowSpacing))
                  .Then(Affine::Rotate(insert.rotation * kDegree))
                  .Then(Affine::Translate(insert.insert.x, insert.insert.y))
                  .Then(ocs);
          for (const auto& entity : block->entities) {
            if (const auto* text = dxf::GetIf<dxf::Text>(&entity.data);
                text && text->isAttributeDefinition) {
              continue;  // shown by the ATTRIBs of the insert, not by the definition
            }
            AddEntity(entity, inner);
          }
        }
      }
    }
    // Attributes carry their own positions, so they use the surrounding transform and not the
    // block's. They are drawn even if the block was not found or lies too deep.
    for (std::size_t i = 0; i < insert.attributes.size(); ++i) {
      // An attribute without properties of its own takes those of the insert.
      const dxf::EntityCommon attributeCommon =
          i < insert.attributeCommon.size() ? insert.attributeCommon[i] : common;
      AddText(insert.attributes[i], ObjectTransform(attributeCommon.extrusion).Then(at.toDrawing),
              Resolve(attributeCommon, at), at);
    }
  }

  // Dispatches on the entity type and recurses through AddInsert. `ocs` serves the types stored in
  // object coordinates; lines, points, multiline texts, ellipses and splines use `world` directly.
  // Types without a branch draw nothing.
  void AddEntity(const dxf::Entity& entity, const Context& at) {
    if (Full()) return;
    const Colour colour = Resolve(entity.common, at);
    const Affine& world = at.toDrawing;
    const Affine ocs = ObjectTransform(entity.common.extrusion).Then(world);
    dxf::Visit(
        [&](const auto& e) {
          using T = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<T, dxf::Line>) {
            AddStroke({Xy(e.start), Xy(e.end)}, false, world, colour, at);
          } else if constexpr (std::is_same_v<T, dxf::Point>) {
            const Pt p = world(Xy(e.position));
            scene_.box.Add(p);
            Add(Dot{p}, colour, at);
          } else if constexpr (std::is_same_v<T, dxf::Text>) {
            AddText(e, ocs, colour, at);
          } else if constexpr (std::is_same_v<T, dxf::MText>) {
            AddMText(e, world, colour, at);
          } else if constexpr (std::is_same_v<T, dxf::Arc>) {
            // An arc from 350 to 10 degrees gives -340, which becomes 20; equal angles give a full
            // circle.
            double sweep = (e.endAngle - e.startAngle) * kDegree;
            while (sweep <= 0 && Finite(sweep)) sweep += 2 * kPi;
            Ring ring;
            AppendArc(ring, Xy(e.center), e.radius, e.radius, 0, e.startAngle * kDegree,
                      std::min(sweep, 2 * kPi));
            AddStroke(std::move(ring), false, ocs, colour, at);
          } else if constexpr (std::is_same_v<T, dxf::Circle>) {
            Ring ring;
            AppendArc(ring, Xy(e.center), e.radius, e.radius, 0, 0, 2 * kPi);
            AddStroke(std::move(ring), true, ocs, colour, at);
          } else if constexpr (std::is_same_v<T, dxf::Ellipse>) {
            AddEllipse(e, entity.common.extrusion, world, colour, at);
          } else if constexpr (std::is_same_v<T, dxf::Polyline>) {
            AddPolyline(e, ocs, colour, at);
          } else if constexpr (std::is_same_v<T, dxf::Spline>) {
            AddStroke(SampleSpline(e), false, world, colour, at);
          } else if constexpr (std::is_same_v<T, dxf::Solid>) {
            // The third and fourth corners are stored crosswise.
            Ring ring{Xy(e.corners[0]), Xy(e.corners[1]), Xy(e.corners[3]), Xy(e.corners[2])};
            Add(Area{{Place(std::move(ring), ocs)}, false}, colour, at);
          } else if constexpr (std::is_same_v<T, dxf::Hatch>) {
            AddHatch(e, ocs, colour, at);
          } else if constexpr (std::is_same_v<T, dxf::Insert>) {
            AddInsert(e, entity.common, colour, at);
          }
        },
        entity.data);
  }

  // Ellipses get their own sampling because their parameters are in radians and their axes already
  // lie in world coordinates, with the extrusion deciding only which way they run.
  void AddEllipse(const dxf::Ellipse& e, const dxf::Vec3& extrusion, const Affine& world,
                  Colour colour, const Context& at) {
    const double zLength = std::sqrt(extrusion.x * extrusion.x + extrusion.y * extrusion.y +
                                     extrusion.z * extrusion.z);
    // A zero extrusion is treated as pointing straight up.
    const double ez = zLength > 0 ? extrusion.z / zLength : 1;
    // The minor axis is the extrusion crossed with the major axis, scaled by the ratio.
    const Pt major = Xy(e.majorAxis);
    // A major axis of (4,0) with ratio 0.5 gives a minor axis of (0,2); an extrusion pointing down
    // makes it (0,-2), and the curve runs clockwise.
    const Pt minor{-ez * major.y * e.ratio, ez * major.x * e.ratio};
    double sweep = e.endParam - e.startParam;
    while (sweep <= 0 && Finite(sweep)) sweep += 2 * kPi;
    sweep = std::min(sweep, 2 * kPi);
    const int steps = std::clamp(static_cast<int>(std::ceil(sweep / kRadiansPerSegment)), 2, 2000);
    Ring ring;
    for (int i = 0; i <= steps; ++i) {
      const double t = e.startParam + sweep * i / steps;
      ring.push_back({e.center.x + major.x * std::cos(t) + minor.x * std::sin(t),
                      e.center.y + major.y * std::cos(t) + minor.y * std::sin(t)});
    }
    // The cap above sets sweeps of a turn or more to exactly 2 * kPi, so they close; shorter ones
    // stay open.
    AddStroke(std::move(ring), sweep >= 2 * kPi, world, colour, at);
  }

  const dxf::Drawing& drawing_;
  PangoContext* context_;
  // Capital height in layout units at kNominal, the divisor that turns text heights into scales.
  double capital_;
  std::map<std::string, int> layers_;
  SceneContent scene_;
};

}  // namespace

SceneContent BuildScene(const dxf::Drawing& drawing, const std::vector<int>& partOf,
                        PangoContext* context) {
  // The builder is a temporary; the scene is moved out, and its layouts live on through their
  // shared pointers.
  return Builder(drawing, context).Build(partOf);
}

}  // namespace render
