/*
 * Runs one table of spline cases through two tests. Curve turns a case into a dxf::Spline and lets
 * the engine build its Nurbs from it. The first test evaluates a curve by both knot searches,
 * chosen by the orderedKnots flag, and wants equal coordinates; the second holds Bounds and
 * DistanceTo against 200001 sampled points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/model/EntityShape.h"
#include "engine/model/Shape.h"

namespace {

using engine::Nurbs;
using engine::Vec2;

// The name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores. Knots must number points plus degree plus one: 7 points of degree 3 take 11.
struct SplineCase {
  std::string name;
  int degree;
  std::vector<double> knots;
  std::vector<Vec2> points;
};

// Control points on a wavy path, enough of them for the knots given.
std::vector<Vec2> Wave(std::size_t count) {
  std::vector<Vec2> points;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i);
    // Lifts each third point by 1.5, so the path starts at (0, 1.5) and isn't a plain sine.
    points.push_back({t, std::sin(t * 0.7) * 3 + (i % 3 == 0 ? 1.5 : 0)});
  }
  return points;
}

// For degree 3 and 400 points, four zeros are followed by the pairs 1, 1 up to 197, 197, which
// makes 398 knots; six copies of 198 then fill up to 404.
std::vector<double> DoubledInteriorKnots(int degree, std::size_t points) {
  std::vector<double> knots(static_cast<std::size_t>(degree) + 1, 0.0);
  double k = 1;
  while (knots.size() + static_cast<std::size_t>(degree) + 1 < points + 1) {
    knots.push_back(k);
    knots.push_back(k);
    k += 1;
  }
  while (knots.size() < points + static_cast<std::size_t>(degree) + 1) knots.push_back(k);
  return knots;
}

// The result is dereferenced unchecked, so a case must be one that SplineCurve accepts.
Nurbs Curve(const SplineCase& c) {
  dxf::Spline spline;
  spline.degree = c.degree;
  spline.knots = c.knots;
  for (Vec2 p : c.points) spline.controlPoints.push_back({p.x, p.y, 0});
  return *engine::SplineCurve(spline);
}

class SplineTest : public ::testing::TestWithParam<SplineCase> {};

// Bisection over repeated knots lands on the span the knot-by-knot walk finds.
TEST_P(SplineTest, EveryParameterEvaluatesAsTheWalkDoes) {
  const Nurbs curve = Curve(GetParam());
  // Without the flag both copies would search the same way and the comparison would prove nothing.
  ASSERT_TRUE(curve.orderedKnots);
  Nurbs walked = curve;
  walked.orderedKnots = false;
  // The knots themselves come first, since a repeated value is where two searches could pick
  // different spans.
  std::vector<double> at(curve.knots.begin(), curve.knots.end());
  for (int i = 0; i <= 997; ++i) {
    at.push_back(curve.First() + (curve.Last() - curve.First()) * i / 997.0);
  }
  // One parameter beyond each end checks that both searches also agree outside the range.
  at.push_back(curve.First() - 1);
  at.push_back(curve.Last() + 1);
  for (double u : at) {
    const Vec2 a = curve.At(u), b = walked.At(u);
    EXPECT_EQ(a.x, b.x) << u;
    EXPECT_EQ(a.y, b.y) << u;
  }
}

// The bounds and distances hold what dense sampling of the curve finds, and no more.
TEST_P(SplineTest, BoundsAndDistancesMatchDenseSampling) {
  const Nurbs curve = Curve(GetParam());
  engine::Box sampled;
  std::vector<Vec2> points;
  const int steps = 200000;
  for (int i = 0; i <= steps; ++i) {
    points.push_back(curve.At(curve.First() + (curve.Last() - curve.First()) * i / steps));
    sampled.Add(points.back());
  }
  const engine::Box box = engine::Bounds(curve);
  // Samples lie on the curve, so the box must contain them exactly; the tolerance below only stops
  // it from being too large.
  EXPECT_LE(box.xmin, sampled.xmin);
  EXPECT_GE(box.xmax, sampled.xmax);
  EXPECT_LE(box.ymin, sampled.ymin);
  EXPECT_GE(box.ymax, sampled.ymax);
  EXPECT_NEAR(box.xmin, sampled.xmin, 1e-4);
  EXPECT_NEAR(box.xmax, sampled.xmax, 1e-4);
  EXPECT_NEAR(box.ymin, sampled.ymin, 1e-4);
  EXPECT_NEAR(box.ymax, sampled.ymax, 1e-4);

  for (const Vec2 from : {Vec2{2.2, 7}, Vec2{-3, 0.5}, Vec2{sampled.xmax / 2, 0.1}}) {
    double nearest = INFINITY;
    for (Vec2 q : points) nearest = std::fmin(nearest, engine::Distance(from, q));
    const double d = engine::DistanceTo(curve, from);
    // The true distance can't exceed that to a sample, save for rounding.
    EXPECT_LE(d, nearest + 1e-12);
    EXPECT_NEAR(d, nearest, 1e-4);
  }
  // A point of the curve is at no distance from it.
  EXPECT_NEAR(engine::DistanceTo(curve, points[steps / 3]), 0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Knots, SplineTest,
    ::testing::Values(
        SplineCase{
            "TwoBezierPiecesJoinedByATripleKnot", 3, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}, Wave(7)},
        SplineCase{"APieceBreakWhereAKnotRepeatsBeyondTheDegree",
                   3,
                   {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2},
                   Wave(8)},
        SplineCase{"ManySpansWithDoubledKnots", 3, DoubledInteriorKnots(3, 400), Wave(400)},
        SplineCase{"UnclampedQuadratic", 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, Wave(9)}),
    [](const auto& info) { return info.param.name; });

}  // namespace
