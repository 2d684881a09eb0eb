#include "engine/model/Shape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Golden-section search for the least value of f on [lo, hi], which the caller has
// bracketed so that f has one minimum there.
template <typename F>
double GoldenMinimum(const F& f, double lo, double hi) {
  constexpr double kRatio = 0.6180339887498949;
  double x1 = hi - kRatio * (hi - lo), x2 = lo + kRatio * (hi - lo);
  double f1 = f(x1), f2 = f(x2);
  double best = std::min({f(lo), f(hi), f1, f2});
  for (int i = 0; i < 90 && x1 < x2; ++i) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kRatio * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kRatio * (hi - lo);
      f2 = f(x2);
    }
    best = std::min({best, f1, f2});
  }
  return best;
}

// The least value of f on [lo, hi]: sampled densely enough to separate its minima,
// then every sampled valley refined. Exact at the ends of the interval. The samples
// live on the stack: a distance query allocates nothing.
template <typename F>
double LeastOn(const F& f, double lo, double hi, int samples) {
  if (!(hi > lo)) return f(lo);
  constexpr std::size_t kOnStack = 129;
  const std::size_t count = static_cast<std::size_t>(samples) + 1;
  std::array<double, kOnStack> tStack{}, vStack{};
  std::vector<double> tHeap, vHeap;
  double* t = tStack.data();
  double* v = vStack.data();
  if (count > kOnStack) {
    tHeap.resize(count);
    vHeap.resize(count);
    t = tHeap.data();
    v = vHeap.data();
  }
  for (std::size_t i = 0; i < count; ++i) {
    t[i] = i + 1 == count ? hi : lo + (hi - lo) * static_cast<double>(i) / samples;
    v[i] = f(t[i]);
  }
  double best = *std::min_element(v, v + count);
  for (std::size_t i = 0; i < count; ++i) {
    const bool valley = (i == 0 || v[i] <= v[i - 1]) && (i + 1 == count || v[i] <= v[i + 1]);
    if (!valley) continue;
    const double a = t[i == 0 ? 0 : i - 1], b = t[i + 1 == count ? i : i + 1];
    best = std::min(best, GoldenMinimum(f, a, b));
  }
  return best;
}

int SamplesFor(double sweep) {
  return std::max(16, static_cast<int>(std::ceil(96 * sweep / kTwoPi)));
}

// The parameter intervals of a spline between distinct knots.
template <typename F>
void ForEachSpan(const Nurbs& s, F&& f) {
  const std::size_t first = static_cast<std::size_t>(s.degree), last = s.points.size();
  for (std::size_t k = first; k < last; ++k) {
    if (s.knots[k + 1] > s.knots[k]) f(s.knots[k], s.knots[k + 1]);
  }
}

// The same intervals with the box of the control points that shape each: the curve
// over the span lies in their convex hull (the weights are positive), so in that box.
template <typename F>
void ForEachSpanWithHull(const Nurbs& s, F&& f) {
  const std::size_t p = static_cast<std::size_t>(s.degree), last = s.points.size();
  for (std::size_t k = p; k < last; ++k) {
    if (!(s.knots[k + 1] > s.knots[k])) continue;
    Box hull;
    for (std::size_t i = k - p; i <= k; ++i) hull.Add(s.points[i]);
    f(s.knots[k], s.knots[k + 1], hull);
  }
}

// How far inside a bound a control box must stay to be passed over: far more than the
// rounding of an evaluation, so a passed-over span can hold no point beyond it.
double Slack(const Box& box) {
  const double size = std::max(
      {std::fabs(box.xmin), std::fabs(box.xmax), std::fabs(box.ymin), std::fabs(box.ymax), 1.0});
  return size * 1e-9;
}

// Pruning needs numbers that compare; anything else takes the full search.
bool Finite(const Nurbs& s) {
  return std::all_of(s.points.begin(), s.points.end(),
                     [](Vec2 q) { return std::isfinite(q.x) && std::isfinite(q.y); }) &&
         std::all_of(s.weights.begin(), s.weights.end(), [](double w) { return std::isfinite(w); });
}

double SquaredDistance(const Box& box, Vec2 p) {
  const double dx = std::max({box.xmin - p.x, 0.0, p.x - box.xmax});
  const double dy = std::max({box.ymin - p.y, 0.0, p.y - box.ymax});
  return dx * dx + dy * dy;
}

}  // namespace

Vec2 Nurbs::At(double u) const {
  const std::size_t p = static_cast<std::size_t>(degree);
  const std::size_t n = points.size() - 1;
  u = std::clamp(u, First(), Last());
  // The span holding u: the first k from the degree on whose next knot lies above u,
  // or the last span. Bisection finds it when the knots are ordered; a NaN among them
  // (or as u) makes the order meaningless, and the walk decides as it always has.
  std::size_t k = p;
  if (orderedKnots && !std::isnan(u)) {
    const auto begin = knots.begin() + static_cast<std::ptrdiff_t>(p + 1);
    const auto end = knots.begin() + static_cast<std::ptrdiff_t>(n + 1);
    k = static_cast<std::size_t>(std::upper_bound(begin, end, u) - knots.begin()) - 1;
  } else {
    while (k < n && knots[k + 1] <= u) ++k;
  }
  // At the very end of the domain, step back over empty spans to the last real one.
  while (k > p && knots[k] == knots[k + 1]) --k;
  struct H {
    double x, y, w;
  };
  // De Boor's points on the stack for every usual degree.
  std::array<H, 8> onStack;
  std::vector<H> onHeap;
  H* d = onStack.data();
  if (p + 1 > onStack.size()) {
    onHeap.resize(p + 1);
    d = onHeap.data();
  }
  for (std::size_t j = 0; j <= p; ++j) {
    const std::size_t i = k - p + j;
    const double w = weights.empty() ? 1.0 : weights[i];
    d[j] = {points[i].x * w, points[i].y * w, w};
  }
  for (std::size_t r = 1; r <= p; ++r) {
    for (std::size_t j = p; j >= r; --j) {
      const std::size_t i = k - p + j;
      const double span = knots[i + p - r + 1] - knots[i];
      const double alpha = span > 0 ? (u - knots[i]) / span : 0.0;
      d[j] = {(1 - alpha) * d[j - 1].x + alpha * d[j].x, (1 - alpha) * d[j - 1].y + alpha * d[j].y,
              (1 - alpha) * d[j - 1].w + alpha * d[j].w};
    }
  }
  return {d[p].x / d[p].w, d[p].y / d[p].w};
}

Box Bounds(const Segment& s) {
  Box box;
  box.Add(s.a);
  box.Add(s.b);
  return box;
}

Box Bounds(const CircularArc& arc) {
  // The directions of the four quarters, worked out once: every arc asks for them.
  static const std::array<Vec2, 4> kQuarters = [] {
    std::array<Vec2, 4> quarters;
    for (int quarter = 0; quarter < 4; ++quarter) quarters[quarter] = Polar(quarter * kPi / 2);
    return quarters;
  }();
  Box box;
  box.Add(arc.center + arc.radius * Polar(arc.start));
  box.Add(arc.center + arc.radius * Polar(arc.start + arc.sweep));
  for (int quarter = 0; quarter < 4; ++quarter) {
    const double angle = quarter * kPi / 2;
    if (AngleOnSweep(angle, arc.start, arc.sweep))
      box.Add(arc.center + arc.radius * kQuarters[quarter]);
  }
  return box;
}

Box Bounds(const EllipticArc& arc) {
  Box box;
  box.Add(arc.At(arc.start));
  box.Add(arc.At(arc.start + arc.sweep));
  // x(t) = cx + ux cos t + vx sin t is extreme where tan t = vx / ux; y likewise.
  const double tx = std::atan2(arc.v.x, arc.u.x), ty = std::atan2(arc.v.y, arc.u.y);
  for (double t : {tx, tx + kPi, ty, ty + kPi}) {
    if (AngleOnSweep(t, arc.start, arc.sweep)) box.Add(arc.At(t));
  }
  return box;
}

Box Bounds(const Nurbs& s) {
  Box box;
  box.Add(s.At(s.First()));
  box.Add(s.At(s.Last()));
  if (!Finite(s)) {
    ForEachSpan(s, [&](double lo, double hi) {
      const int samples = 24;
      const double xmin = LeastOn([&](double u) { return s.At(u).x; }, lo, hi, samples);
      const double xmax = -LeastOn([&](double u) { return -s.At(u).x; }, lo, hi, samples);
      const double ymin = LeastOn([&](double u) { return s.At(u).y; }, lo, hi, samples);
      const double ymax = -LeastOn([&](double u) { return -s.At(u).y; }, lo, hi, samples);
      box.Add(Vec2{xmin, ymin});
      box.Add(Vec2{xmax, ymax});
    });
    return box;
  }
  // Every span's ends are points of the curve; the extremes inside a span are sought
  // only where its control box reaches beyond what the curve already spans.
  ForEachSpan(s, [&](double lo, double hi) {
    box.Add(s.At(lo));
    box.Add(s.At(hi));
  });
  ForEachSpanWithHull(s, [&](double lo, double hi, const Box& hull) {
    const int samples = 24;
    const double slack = Slack(box);
    if (hull.xmin < box.xmin + slack) {
      box.xmin = std::fmin(box.xmin, LeastOn([&](double u) { return s.At(u).x; }, lo, hi, samples));
    }
    if (hull.xmax > box.xmax - slack) {
      box.xmax =
          std::fmax(box.xmax, -LeastOn([&](double u) { return -s.At(u).x; }, lo, hi, samples));
    }
    if (hull.ymin < box.ymin + slack) {
      box.ymin = std::fmin(box.ymin, LeastOn([&](double u) { return s.At(u).y; }, lo, hi, samples));
    }
    if (hull.ymax > box.ymax - slack) {
      box.ymax =
          std::fmax(box.ymax, -LeastOn([&](double u) { return -s.At(u).y; }, lo, hi, samples));
    }
  });
  return box;
}

Box Bounds(const Shape& shape) {
  Box box;
  for (Vec2 p : shape.points) box.Add(p);
  for (const auto& s : shape.segments) box.Add(Bounds(s));
  for (const auto& a : shape.arcs) box.Add(Bounds(a));
  for (const auto& e : shape.ellipses) box.Add(Bounds(e));
  for (const auto& s : shape.splines) box.Add(Bounds(s));
  return box;
}

double DistanceTo(const Segment& s, Vec2 p) {
  const Vec2 d = s.b - s.a;
  const double length2 = Dot(d, d);
  if (length2 == 0) return Distance(p, s.a);
  const double t = std::clamp(Dot(p - s.a, d) / length2, 0.0, 1.0);
  // The nearer end is measured directly, so a point on an end gives exactly 0.
  if (t == 0) return Distance(p, s.a);
  if (t == 1) return Distance(p, s.b);
  return std::fabs(Cross(d, p - s.a)) / std::sqrt(length2);
}

double DistanceTo(const CircularArc& arc, Vec2 p) {
  const Vec2 offset = p - arc.center;
  const double r = Length(offset);
  if (r > 0 && AngleOnSweep(std::atan2(offset.y, offset.x), arc.start, arc.sweep)) {
    return std::fabs(r - arc.radius);
  }
  if (r == 0) return arc.radius;
  return std::min(Distance(p, arc.center + arc.radius * Polar(arc.start)),
                  Distance(p, arc.center + arc.radius * Polar(arc.start + arc.sweep)));
}

double DistanceTo(const EllipticArc& arc, Vec2 p) {
  const auto squared = [&](double t) {
    const Vec2 d = arc.At(t) - p;
    return Dot(d, d);
  };
  return std::sqrt(LeastOn(squared, arc.start, arc.start + arc.sweep, SamplesFor(arc.sweep)));
}

double DistanceTo(const Nurbs& s, Vec2 p) {
  const auto squared = [&](double u) {
    const Vec2 d = s.At(u) - p;
    return Dot(d, d);
  };
  double best = squared(s.First());
  if (!Finite(s) || !std::isfinite(p.x) || !std::isfinite(p.y)) {
    ForEachSpan(s,
                [&](double lo, double hi) { best = std::min(best, LeastOn(squared, lo, hi, 24)); });
    return std::sqrt(best);
  }
  // The nearest span end first; then only spans whose control box comes nearer than
  // that are searched.
  ForEachSpan(s, [&](double lo, double hi) { best = std::min({best, squared(lo), squared(hi)}); });
  ForEachSpanWithHull(s, [&](double lo, double hi, const Box& hull) {
    if (SquaredDistance(hull, p) > best * (1 + 1e-9)) return;
    best = std::min(best, LeastOn(squared, lo, hi, 24));
  });
  return std::sqrt(best);
}

bool InsideRing(std::span<const Vec2> ring, Vec2 p) {
  bool inside = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const Vec2 a = ring[i], b = ring[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

bool Inside(const Area& area, Vec2 p) {
  bool inside = false;
  for (const auto& ring : area.rings) inside ^= InsideRing(ring, p);
  return inside;
}

double DistanceTo(const Shape& shape, Vec2 p) {
  for (const auto& area : shape.areas) {
    if (Inside(area, p)) return 0;
  }
  double best = kInfinity;
  for (Vec2 q : shape.points) best = std::min(best, Distance(p, q));
  for (const auto& s : shape.segments) best = std::min(best, DistanceTo(s, p));
  for (const auto& a : shape.arcs) best = std::min(best, DistanceTo(a, p));
  for (const auto& e : shape.ellipses) best = std::min(best, DistanceTo(e, p));
  for (const auto& s : shape.splines) best = std::min(best, DistanceTo(s, p));
  return best;
}

void Flatten(const CircularArc& arc, std::vector<Vec2>& out) {
  const int steps = SamplesFor(arc.sweep);
  for (int i = 0; i <= steps; ++i) {
    out.push_back(arc.center + arc.radius * Polar(arc.start + arc.sweep * i / steps));
  }
}

void Flatten(const EllipticArc& arc, std::vector<Vec2>& out) {
  const int steps = SamplesFor(arc.sweep);
  for (int i = 0; i <= steps; ++i) out.push_back(arc.At(arc.start + arc.sweep * i / steps));
}

void Flatten(const Nurbs& s, std::vector<Vec2>& out) {
  out.push_back(s.At(s.First()));
  ForEachSpan(s, [&](double lo, double hi) {
    for (int i = 1; i <= 16; ++i) out.push_back(s.At(lo + (hi - lo) * i / 16));
  });
}

}  // namespace engine
