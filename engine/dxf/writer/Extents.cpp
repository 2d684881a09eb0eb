#include "engine/dxf/writer/Extents.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <numbers>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "engine/dxf/Threads.h"
#include "engine/dxf/Transform.h"
#include "engine/dxf/writer/DrawingCheck.h"
#include "engine/dxf/writer/Names.h"
#include "engine/dxf/writer/Traversal.h"

namespace dxf::writer {

namespace {

constexpr double kPi = std::numbers::pi;

Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scale(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const Vec3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
Vec3 Unit(const Vec3& a) {
  double length = Length(a);
  return length > 0 ? Scale(a, 1 / length) : Vec3{1, 0, 0};
}

// Away from the ends of an arc by at least this (radians), an extreme of one coordinate
// is never an extreme of another: the arc runs on past it to both sides.
constexpr double kInterior = 1e-6;

// An arc in a plane of x and y whose axes lie along them (u on x, v on y), moderate in
// size and angle: at its extremes cos t or sin t is exactly +-1, so each extreme's own
// coordinate is known without working out the point. Most arcs of a drawing are such.
bool AlongAxes(const Vec3& center, const Vec3& u, const Vec3& v, double start, double sweep) {
  const auto moderate = [](double a) { return std::fabs(a) < 1e300; };  // false for NaN
  return u.y == 0 && u.z == 0 && v.x == 0 && v.z == 0 && u.x != 0 && v.y != 0 && moderate(u.x) &&
         moderate(v.y) && moderate(center.x) && moderate(center.y) && moderate(center.z) &&
         std::fabs(start) <= 8 && sweep >= 0 && sweep <= 7;
}

void AddX(Box& box, double x) {
  box.lower.x = std::min(box.lower.x, x);
  box.upper.x = std::max(box.upper.x, x);
}

void AddY(Box& box, double y) {
  box.lower.y = std::min(box.lower.y, y);
  box.upper.y = std::max(box.upper.y, y);
}

// center + u cos t + v sin t for t from `start` over `sweep` (radians, sweep > 0). The
// extremes of each coordinate lie where its derivative vanishes: t = atan2(v, u) (+ pi).
void AddEllipticArc(Box& box, const Vec3& center, const Vec3& u, const Vec3& v, double start,
                    double sweep) {
  auto at = [&](double t) {
    return Add(center, Add(Scale(u, std::cos(t)), Scale(v, std::sin(t))));
  };
  box.Add(at(start));
  box.Add(at(start + sweep));
  const bool alongAxes = AlongAxes(center, u, v, start, sweep);
  const double uk[] = {u.x, u.y, u.z};
  const double vk[] = {v.x, v.y, v.z};
  for (int k = 0; k < 3; ++k) {
    double extreme = std::atan2(vk[k], uk[k]);
    for (int half = 0; half < 2; ++half) {
      const double t = half == 0 ? extreme : extreme + kPi;
      double offset = std::fmod(t - start, 2 * kPi);
      if (offset < 0) offset += 2 * kPi;
      if (!(offset <= sweep)) continue;
      if (alongAxes && offset >= kInterior && sweep - offset >= kInterior) {
        // The extremes of y lie at +-pi/2, where sin t is +-1; those of x (and of z, which
        // stays the centre's) at 0 and pi, where cos t is +-1. The other coordinates lie
        // between those of the points around, so they are left out.
        if (k == 1) {
          AddY(box, center.y + v.y * ((half == 0) == (extreme > 0) ? 1.0 : -1.0));
        } else {
          AddX(box, center.x + u.x * ((half == 0) == (extreme == 0) ? 1.0 : -1.0));
        }
        continue;
      }
      box.Add(at(start + offset));
    }
  }
}

// The counter-clockwise sweep from `start` to `end` in one turn of `turn`; equal
// angles make a whole turn, as readers draw them.
double Sweep(double start, double end, double turn) {
  double sweep = std::fmod(end - start, turn);
  if (sweep <= 0) sweep += turn;
  return sweep;
}

// A 2D arc of the object plane, in world coordinates.
void AddOcsArc(Box& box, const OcsAxes& axes, const Vec3& center, double radius, double startDeg,
               double endDeg) {
  double start = startDeg * kPi / 180;
  double sweep = Sweep(startDeg, endDeg, 360) * kPi / 180;
  AddEllipticArc(box, OcsToWorld(axes, center), Scale(axes.x, radius), Scale(axes.y, radius), start,
                 sweep);
}

// The segment from a to b of a polyline with bulge (tan of a quarter of the included
// angle, positive counter-clockwise), at elevation z of the object plane.
void AddBulgeSegment(Box& box, const OcsAxes& axes, const Vertex& a, const Vertex& b, double z) {
  box.Add(OcsToWorld(axes, {a.x, a.y, z}));
  box.Add(OcsToWorld(axes, {b.x, b.y, z}));
  double dx = b.x - a.x, dy = b.y - a.y;
  double chord = std::hypot(dx, dy);
  if (a.bulge == 0 || chord == 0) return;
  double offset = chord / 2 * (1 - a.bulge * a.bulge) / (2 * a.bulge);
  Vec3 center{(a.x + b.x) / 2 - dy / chord * offset, (a.y + b.y) / 2 + dx / chord * offset, z};
  double radius = chord * (1 + a.bulge * a.bulge) / (4 * std::abs(a.bulge));
  double startDeg = std::atan2(a.y - center.y, a.x - center.x) * 180 / kPi;
  double endDeg = std::atan2(b.y - center.y, b.x - center.x) * 180 / kPi;
  if (a.bulge < 0) std::swap(startDeg, endDeg);
  AddOcsArc(box, axes, center, radius, startDeg, endDeg);
}

void AddVertexPath(Box& box, const OcsAxes& axes, const std::vector<Vertex>& vertices, bool closed,
                   double z) {
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    bool last = i + 1 == vertices.size();
    if (last && !closed) {
      box.Add(OcsToWorld(axes, {vertices[i].x, vertices[i].y, z}));
      break;
    }
    AddBulgeSegment(box, axes, vertices[i], vertices[last ? 0 : i + 1], z);
  }
}

std::size_t CodePoints(std::string_view s) {
  return static_cast<std::size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A rectangle [x0, x1] x [y0, y1] of a text's frame (origin, direction, up) in world.
void AddTextRectangle(Box& box, const Vec3& origin, const Vec3& dir, const Vec3& up, double x0,
                      double x1, double y0, double y1) {
  for (double x : {x0, x1})
    for (double y : {y0, y1}) box.Add(Add(origin, Add(Scale(dir, x), Scale(up, y))));
}

// An estimate: every character as wide as the text is high (times the width factor),
// descenders down to 0.4 and accents up to 1.3 heights, which is more than most fonts
// draw, so the extents rather hold too much than too little.
constexpr double kBelow = -0.4, kAbove = 1.3;

void AddTextBox(Box& box, const OcsAxes& axes, const Text& text) {
  double angle = text.rotation * kPi / 180;
  // Most texts are not turned: cos 0 is 1 and sin of either zero is that zero.
  const double cos = angle == 0 ? 1.0 : std::cos(angle);
  const double sin = angle == 0 ? angle : std::sin(angle);
  Vec3 dir = OcsToWorld(axes, {cos, sin, 0});
  Vec3 up = OcsToWorld(axes, {-sin, cos, 0});
  double h = text.height;
  double w =
      h * text.widthFactor * static_cast<double>(std::max<std::size_t>(1, CodePoints(text.text)));
  bool justified = text.halign != 0 || text.valign != 0;
  if (!justified || !text.align) {
    AddTextRectangle(box, OcsToWorld(axes, text.insert), dir, up, 0, w, kBelow * h, kAbove * h);
    return;
  }
  Vec3 anchor = OcsToWorld(axes, *text.align);
  if (text.halign == 3 || text.halign == 5) {  // aligned, fit: between the two points
    AddTextRectangle(box, OcsToWorld(axes, text.insert), dir, up, 0, 0, kBelow * h, kAbove * h);
    AddTextRectangle(box, anchor, dir, up, 0, 0, kBelow * h, kAbove * h);
    return;
  }
  double x0 = text.halign == 1 || text.halign == 4 ? -w / 2 : text.halign == 2 ? -w : 0;
  double y0 = text.halign == 4 || text.valign == 2 ? -h / 2 : text.valign == 3 ? -h : 0;
  AddTextRectangle(box, anchor, dir, up, x0, x0 + w, y0 + kBelow * h, y0 + kAbove * h);
}

void AddMTextBox(Box& box, const OcsAxes& axes, const MText& mtext) {
  Vec3 dir;
  if (mtext.xDirection && Length(*mtext.xDirection) > 0) {
    dir = Unit(*mtext.xDirection);
  } else {
    double angle = mtext.rotation * kPi / 180;
    dir = OcsToWorld(axes, {std::cos(angle), std::sin(angle), 0});
  }
  Vec3 up = Unit(Cross(axes.z, dir));
  // The reader's plain text has its paragraphs as line breaks; a text built without it
  // is measured on its raw form, where \P ends a paragraph.
  const bool raw = mtext.plainText.empty();
  std::string_view text = raw ? std::string_view(mtext.rawText) : std::string_view(mtext.plainText);
  std::size_t lines = 1, longest = 0, current = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool paragraph = raw ? text.compare(i, 2, "\\P") == 0 : text[i] == '\n';
    if (paragraph) {
      ++lines;
      current = 0;
      if (raw) ++i;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && text[i] != '\r') {
      longest = std::max(longest, ++current);
    }
  }
  double h = mtext.height;
  double w = mtext.referenceWidth > 0 ? mtext.referenceWidth
                                      : h * static_cast<double>(std::max<std::size_t>(1, longest));
  double tall = h * static_cast<double>(lines) * 5.0 / 3.0 * std::max(mtext.lineSpacingFactor, 1.0);
  int attachment = std::clamp(mtext.attachment, 1, 9) - 1;
  double x0 = -w * (attachment % 3) / 2;
  double y1 = tall * (attachment / 3) / 2;
  AddTextRectangle(box, mtext.insert, dir, up, x0, x0 + w, y1 - tall, y1);
}

void AddSplinePoints(Box& box, const OcsAxes* axes, const Spline& spline, double z) {
  const std::vector<Vec3>& points =
      spline.controlPoints.empty() ? spline.fitPoints : spline.controlPoints;
  for (const Vec3& p : points) box.Add(axes ? OcsToWorld(*axes, {p.x, p.y, z}) : p);
}

void AddHatch(Box& box, const OcsAxes& axes, const Hatch& hatch) {
  const double z = hatch.elevation;
  auto world = [&](const Vec3& p) { return OcsToWorld(axes, {p.x, p.y, z}); };
  for (const HatchPath& path : hatch.paths) {
    AddVertexPath(box, axes, path.polyline, true, z);
    for (const HatchEdge& edge : path.edges) {
      switch (edge.kind) {
        case HatchEdge::Kind::Line:
          box.Add(world(edge.start));
          box.Add(world(edge.end));
          break;
        case HatchEdge::Kind::Arc:
        case HatchEdge::Kind::Ellipse: {
          // A clockwise edge stores its angles as their complements (360 - angle), so
          // counter-clockwise it runs from -end to -start.
          Vec3 u = edge.kind == HatchEdge::Kind::Arc ? Vec3{edge.radius, 0, 0} : edge.majorAxis;
          double ratio = edge.kind == HatchEdge::Kind::Arc ? 1 : edge.ratio;
          Vec3 v{-u.y * ratio, u.x * ratio, 0};
          double start = edge.startAngle, end = edge.endAngle;
          if (!edge.counterClockwise) {
            start = -edge.endAngle;
            end = -edge.startAngle;
          }
          AddEllipticArc(box, world(edge.center), OcsToWorld(axes, u), OcsToWorld(axes, v),
                         start * kPi / 180, Sweep(start, end, 360) * kPi / 180);
          break;
        }
        case HatchEdge::Kind::Spline:
          AddSplinePoints(box, &axes, edge.spline, z);
          break;
      }
    }
  }
}

// Entities fewer than this are measured on the calling thread: starting another costs
// more than measuring them.
constexpr std::size_t kLeastPart = 16384;
constexpr unsigned kMostParts = 16;

class ExtentsBuilder {
 public:
  explicit ExtentsBuilder(const Drawing& drawing) : drawing_(drawing) {
    for (std::size_t i = 0; i < drawing.blocks.size(); ++i)
      blockIndex_.emplace(FoldedName(drawing.blocks[i].name), i);
    blockBoxes_.resize(drawing.blocks.size());
    for (std::size_t b : BlocksInDependencyOrder(drawing)) {
      Box box;
      for (const Entity& entity : drawing.blocks[b].entities) box.Add(EntityBox(entity));
      blockBoxes_[b] = box;
    }
  }

  Box EntityBox(const Entity& entity) const { return EntityBox(entity.common, entity.data); }

  Box EntityBox(const EntityCommon& common, const EntityData& data) const {
    Box box;
    // Most entities share one extrusion; its axes are worked out once. Compared bit
    // for bit: -0 and 0 give axes whose zeros differ in sign.
    if (!axesKnown_ || std::memcmp(&axesOf_, &common.extrusion.value(), sizeof axesOf_) != 0) {
      axesOf_ = common.extrusion;
      axes_ = ObjectAxes(axesOf_);
      axesKnown_ = true;
    }
    const OcsAxes axes = axes_;
    dxf::Visit(
        [&](const auto& e) {
          using T = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<T, Line>) {
            box.Add(e.start);
            box.Add(e.end);
          } else if constexpr (std::is_same_v<T, Point>) {
            box.Add(e.position);
          } else if constexpr (std::is_same_v<T, Text>) {
            AddTextBox(box, axes, e);
          } else if constexpr (std::is_same_v<T, MText>) {
            AddMTextBox(box, axes, e);
          } else if constexpr (std::is_same_v<T, Arc>) {
            AddOcsArc(box, axes, e.center, e.radius, e.startAngle, e.endAngle);
          } else if constexpr (std::is_same_v<T, Circle>) {
            AddOcsArc(box, axes, e.center, e.radius, 0, 360);
          } else if constexpr (std::is_same_v<T, Ellipse>) {
            Vec3 minor = Scale(Cross(axes.z, e.majorAxis), e.ratio);
            AddEllipticArc(box, e.center, e.majorAxis, minor, e.startParam,
                           Sweep(e.startParam, e.endParam, 2 * kPi));
          } else if constexpr (std::is_same_v<T, Polyline>) {
            AddVertexPath(box, axes, e.vertices, e.closed, e.elevation);
          } else if constexpr (std::is_same_v<T, Spline>) {
            AddSplinePoints(box, nullptr, e, 0);
          } else if constexpr (std::is_same_v<T, Solid>) {
            for (const Vec3& corner : e.corners) box.Add(OcsToWorld(axes, corner));
          } else if constexpr (std::is_same_v<T, Hatch>) {
            AddHatch(box, axes, e);
          } else if constexpr (std::is_same_v<T, Insert>) {
            AddInsert(box, axes, e);
          }
        },
        data);
    return box;
  }

 private:
  void AddInsert(Box& box, const OcsAxes& axes, const Insert& insert) const {
    for (const Text& attribute : insert.attributes) AddTextBox(box, axes, attribute);
    auto found = blockIndex_.find(FoldedName(insert.block));
    if (found == blockIndex_.end()) return;
    const Block& block = drawing_.blocks[found->second];
    const Box& inner = blockBoxes_[found->second];
    if (inner.empty()) return;
    double angle = insert.rotation * kPi / 180;
    double c = std::cos(angle), s = std::sin(angle);
    auto place = [&](const Vec3& p, double column, double row) {
      double x = (p.x - block.base.x) * insert.scale.x + column;
      double y = (p.y - block.base.y) * insert.scale.y + row;
      double z = (p.z - block.base.z) * insert.scale.z;
      Vec3 local{insert.insert.x + x * c - y * s, insert.insert.y + x * s + y * c,
                 insert.insert.z + z};
      return OcsToWorld(axes, local);
    };
    // The array is a lattice, so its first and last copies bound all the others.
    double lastColumn = insert.columnSpacing * std::max(insert.columns - 1, 0);
    double lastRow = insert.rowSpacing * std::max(insert.rows - 1, 0);
    for (double x : {inner.lower.x, inner.upper.x})
      for (double y : {inner.lower.y, inner.upper.y})
        for (double z : {inner.lower.z, inner.upper.z})
          for (double column : {0.0, lastColumn})
            for (double row : {0.0, lastRow}) box.Add(place({x, y, z}, column, row));
  }

  const Drawing& drawing_;
  std::map<std::string, std::size_t> blockIndex_;
  std::vector<Box> blockBoxes_;
  mutable Vec3 axesOf_;
  mutable OcsAxes axes_;
  mutable bool axesKnown_ = false;
};

}  // namespace

void Box::Add(const Vec3& p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
  lower = {std::min(lower.x, p.x), std::min(lower.y, p.y), std::min(lower.z, p.z)};
  upper = {std::max(upper.x, p.x), std::max(upper.y, p.y), std::max(upper.z, p.z)};
}

void Box::Add(const Box& other) {
  if (other.empty()) return;
  Add(other.lower);
  Add(other.upper);
}

Box DrawingExtents(const Drawing& drawing) {
  const ExtentsBuilder builder(drawing);
  const std::size_t count = ModelSpaceSize(drawing);
  const unsigned cores = std::min(ThreadsToUse(), kMostParts);
  const std::size_t parts = std::min<std::size_t>(cores, count / kLeastPart);
  // A large drawing is measured in consecutive parts side by side, each with a builder
  // of its own, and the parts' boxes are added in order. That is the box of adding the
  // entities one by one: of equal values (0 and -0) the first met stays either way.
  std::vector<Box> boxes(std::max<std::size_t>(parts, 1));
  std::vector<std::exception_ptr> errors(boxes.size());
  auto measure = [&](std::size_t part) {
    try {
      ExtentsBuilder own = builder;
      EntityData scratch;
      const std::size_t begin = count * part / boxes.size();
      const std::size_t end = count * (part + 1) / boxes.size();
      for (std::size_t i = begin; i < end; ++i) {
        boxes[part].Add(own.EntityBox(ModelSpaceSource(drawing, i).common,
                                      ModelSpaceData(drawing, i, scratch)));
      }
    } catch (...) {
      errors[part] = std::current_exception();
    }
  };
  RunInParts(boxes.size(), measure);
  Box box;
  for (std::size_t part = 0; part < boxes.size(); ++part) {
    if (errors[part]) std::rethrow_exception(errors[part]);
    box.Add(boxes[part]);
  }
  return box;
}

}  // namespace dxf::writer
