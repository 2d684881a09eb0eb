#include "engine/dxf/Transform.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace dxf {

namespace {

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Normalized(const Vec3& v) {
  double length = std::sqrt(Dot(v, v));
  if (length == 0 || !std::isfinite(length)) return {0, 0, 1};
  return {v.x / length, v.y / length, v.z / length};
}

void Shift(Vec3& p, const Vec3& d) {
  p.x += d.x;
  p.y += d.y;
  p.z += d.z;
}

void Shift(Vertex& v, const Vec3& d) {
  v.x += d.x;
  v.y += d.y;
}

void ShiftSpline(Spline& spline, const Vec3& d) {
  for (Vec3& p : spline.controlPoints) Shift(p, d);
  for (Vec3& p : spline.fitPoints) Shift(p, d);
}

void ShiftText(Text& text, const Vec3& d) {
  Shift(text.insert, d);
  if (text.align) Shift(*text.align, d);
}

// A hatch boundary is two-dimensional in the hatch's object system; its elevation
// takes what the move does along the extrusion.
void ShiftHatch(Hatch& hatch, const Vec3& d) {
  const Vec3 flat{d.x, d.y, 0};
  for (HatchPath& path : hatch.paths) {
    for (Vertex& v : path.polyline) Shift(v, d);
    for (HatchEdge& edge : path.edges) {
      Shift(edge.start, flat);
      Shift(edge.end, flat);
      Shift(edge.center, flat);
      ShiftSpline(edge.spline, flat);
    }
  }
  for (auto& [x, y] : hatch.seeds) {
    x += d.x;
    y += d.y;
  }
  hatch.elevation += d.z;
}

}  // namespace

namespace {

OcsAxes DeriveAxes(const Vec3& extrusion) {
  // The threshold 1/64 is the one DXF fixes, so every reader derives the same axes.
  constexpr double kNearZ = 1.0 / 64.0;
  Vec3 z = Normalized(extrusion);
  Vec3 x =
      std::abs(z.x) < kNearZ && std::abs(z.y) < kNearZ ? Cross({0, 1, 0}, z) : Cross({0, 0, 1}, z);
  x = Normalized(x);
  Vec3 y = Normalized(Cross(z, x));
  return {x, y, z};
}

}  // namespace

OcsAxes ObjectAxes(const Vec3& extrusion) {
  // Nearly every entity lies in the world plane; its axes are derived once. Compared bit
  // for bit, since -0 gives axes whose zeros differ in sign.
  static constexpr Vec3 kWorldZ{0, 0, 1};
  static const OcsAxes kWorldAxes = DeriveAxes(kWorldZ);
  if (std::memcmp(&extrusion, &kWorldZ, sizeof kWorldZ) == 0) return kWorldAxes;
  return DeriveAxes(extrusion);
}

Vec3 OcsToWorld(const OcsAxes& a, const Vec3& p) {
  return {p.x * a.x.x + p.y * a.y.x + p.z * a.z.x, p.x * a.x.y + p.y * a.y.y + p.z * a.z.y,
          p.x * a.x.z + p.y * a.y.z + p.z * a.z.z};
}

Vec3 WorldToOcs(const OcsAxes& a, const Vec3& p) { return {Dot(p, a.x), Dot(p, a.y), Dot(p, a.z)}; }

void Translate(Entity& entity, double dx, double dy) {
  Translate(entity.data, OffsetFor(entity.common.extrusion, dx, dy));
}

Offset OffsetFor(const Vec3& extrusion, double dx, double dy) {
  const Vec3 world{dx, dy, 0};
  return {world, WorldToOcs(ObjectAxes(extrusion), world)};
}

void Translate(EntityData& data, const Offset& offset) {
  const Vec3& world = offset.world;
  const Vec3& local = offset.local;
  dxf::Visit(
      [&](auto& e) {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, Line>) {
          Shift(e.start, world);
          Shift(e.end, world);
        } else if constexpr (std::is_same_v<T, Point>) {
          Shift(e.position, world);
        } else if constexpr (std::is_same_v<T, Text>) {
          ShiftText(e, local);
        } else if constexpr (std::is_same_v<T, MText>) {
          Shift(e.insert, world);
        } else if constexpr (std::is_same_v<T, Arc> || std::is_same_v<T, Circle>) {
          Shift(e.center, local);
        } else if constexpr (std::is_same_v<T, Ellipse>) {
          Shift(e.center, world);
        } else if constexpr (std::is_same_v<T, Polyline>) {
          for (Vertex& v : e.vertices) Shift(v, local);
          e.elevation += local.z;
        } else if constexpr (std::is_same_v<T, Spline>) {
          ShiftSpline(e, world);
        } else if constexpr (std::is_same_v<T, Solid>) {
          for (Vec3& corner : e.corners) Shift(corner, local);
        } else if constexpr (std::is_same_v<T, Hatch>) {
          ShiftHatch(e, local);
        } else if constexpr (std::is_same_v<T, Insert>) {
          Shift(e.insert, local);
          // Attributes have extrusions of their own, but the model keeps only the
          // INSERT's; they share it in every drawing that places them as AutoCAD does.
          for (Text& attribute : e.attributes) ShiftText(attribute, local);
        }
      },
      data);
}

}  // namespace dxf
