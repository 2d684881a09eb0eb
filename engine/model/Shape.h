#pragma once

#include <span>
#include <vector>

#include "engine/model/Geometry.h"

// The plane geometry of one drawing object, in world coordinates, as the engine
// measures it: bounding boxes and least distances are computed on the true curves,
// never on control polygons or flattened copies.
namespace engine {

struct Segment {
  Vec2 a, b;
};

// Counter-clockwise from `start` (radians) over `sweep` in (0, 2π].
struct CircularArc {
  Vec2 center;
  double radius = 0;
  double start = 0;
  double sweep = kTwoPi;
};

// c + u cos t + v sin t for t from `start` over `sweep` in (0, 2π]; u and v are
// conjugate semi-diameters (the major and minor axes for a DXF ellipse).
struct EllipticArc {
  Vec2 center, u, v;
  double start = 0;
  double sweep = kTwoPi;
  Vec2 At(double t) const { return center + std::cos(t) * u + std::sin(t) * v; }
};

// A B-spline, rational when weights are given; evaluated over [knots[degree],
// knots[points.size()]], which serves clamped and unclamped knot vectors alike.
struct Nurbs {
  int degree = 3;
  std::vector<double> knots;
  std::vector<Vec2> points;
  std::vector<double> weights;  // empty: all 1
  bool orderedKnots = false;    // no NaN among the knots: spans are found by bisection
  Vec2 At(double u) const;
  double First() const { return knots[static_cast<std::size_t>(degree)]; }
  double Last() const { return knots[points.size()]; }
};

// A filled area: a point is inside when it lies inside an odd number of rings. The
// rings serve the inside test only; the area's true edges are curves of the shape.
struct Area {
  std::vector<std::vector<Vec2>> rings;
};

struct Shape {
  std::vector<Vec2> points;
  std::vector<Segment> segments;
  std::vector<CircularArc> arcs;
  std::vector<EllipticArc> ellipses;
  std::vector<Nurbs> splines;
  std::vector<Area> areas;

  bool Empty() const {
    return points.empty() && segments.empty() && arcs.empty() && ellipses.empty() &&
           splines.empty();
  }
};

Box Bounds(const Segment& s);
Box Bounds(const CircularArc& arc);
Box Bounds(const EllipticArc& arc);
Box Bounds(const Nurbs& spline);
Box Bounds(const Shape& shape);

double DistanceTo(const Segment& s, Vec2 p);
double DistanceTo(const CircularArc& arc, Vec2 p);
double DistanceTo(const EllipticArc& arc, Vec2 p);
double DistanceTo(const Nurbs& spline, Vec2 p);
bool Inside(const Area& area, Vec2 p);
// Inside one closed ring (even-odd).
bool InsideRing(std::span<const Vec2> ring, Vec2 p);
// Least distance from p to the shape, 0 inside its areas; infinity for an empty shape.
double DistanceTo(const Shape& shape, Vec2 p);

// Points along a curve close enough for an inside test (not for measuring).
void Flatten(const CircularArc& arc, std::vector<Vec2>& out);
void Flatten(const EllipticArc& arc, std::vector<Vec2>& out);
void Flatten(const Nurbs& spline, std::vector<Vec2>& out);

}  // namespace engine
