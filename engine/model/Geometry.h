#pragma once

#include <cmath>
#include <limits>
#include <numbers>

// Plane geometry the drawing engine computes with: points, affine maps, boxes.
namespace engine {

struct Vec2 {
  double x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(double s, Vec2 a) { return {s * a.x, s * a.y}; }
  friend Vec2 operator*(Vec2 a, double s) { return {s * a.x, s * a.y}; }
  friend bool operator==(Vec2, Vec2) = default;
};
inline double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline double Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline double Length(Vec2 a) { return std::hypot(a.x, a.y); }
inline double Distance(Vec2 a, Vec2 b) { return Length(a - b); }
// The vector turned a quarter counter-clockwise.
inline Vec2 Perp(Vec2 a) { return {-a.y, a.x}; }
inline Vec2 Polar(double angle) { return {std::cos(angle), std::sin(angle)}; }

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * std::numbers::pi;
inline double Radians(double degrees) { return degrees * kPi / 180.0; }
inline double Degrees(double radians) { return radians * 180.0 / kPi; }
// The angle brought into [0, 2π).
double NormalizeAngle(double angle);
// The counter-clockwise sweep from start to end, in (0, 2π]; equal angles give a full
// turn, as CAD programs draw an arc whose ends meet.
double SweepBetween(double start, double end);
// Whether `angle` lies on the counter-clockwise sweep that begins at `start`.
bool AngleOnSweep(double angle, double start, double sweep);

// x' = a x + b y + tx, y' = c x + d y + ty.
struct Affine2 {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine2 Translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Affine2 Translation(Vec2 v) { return Translation(v.x, v.y); }
  static Affine2 Rotation(double radians) {
    // Most rotations are none: cos 0 is 1 and sin of either zero is that zero.
    const double co = radians == 0 ? 1.0 : std::cos(radians);
    const double si = radians == 0 ? radians : std::sin(radians);
    return {co, -si, si, co, 0, 0};
  }
  static Affine2 Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

  Vec2 operator()(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  Vec2 Linear(Vec2 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
  double Det() const { return a * d - b * c; }
  bool IsTranslation() const { return a == 1 && b == 0 && c == 0 && d == 1; }
  bool IsIdentity() const { return IsTranslation() && tx == 0 && ty == 0; }
  // Rotation and uniform scale, possibly mirrored: circles stay circles.
  bool IsSimilarity() const;
  // The uniform scale of a similarity (the area scale's square root in general).
  double UniformScale() const { return std::sqrt(std::fabs(Det())); }

  friend Affine2 operator*(const Affine2& m, const Affine2& n) {
    return {m.a * n.a + m.b * n.c, m.a * n.b + m.b * n.d,          m.c * n.a + m.d * n.c,
            m.c * n.b + m.d * n.d, m.a * n.tx + m.b * n.ty + m.tx, m.c * n.tx + m.d * n.ty + m.ty};
  }
};

// std::fmin and std::fmax as the C library gives them (of equal values the second, a
// NaN ignored), inline: a box is grown by every point of every measurement, and the
// call costs more than the comparison.
inline double Least(double x, double y) {
  if (x < y) return x;
  if (y <= x) return y;
  return std::fmin(x, y);
}
inline double Most(double x, double y) {
  if (x > y) return x;
  if (y >= x) return y;
  return std::fmax(x, y);
}

struct Box {
  double xmin = std::numeric_limits<double>::infinity();
  double ymin = std::numeric_limits<double>::infinity();
  double xmax = -std::numeric_limits<double>::infinity();
  double ymax = -std::numeric_limits<double>::infinity();

  bool Empty() const { return xmin > xmax; }
  void Add(Vec2 p) {
    xmin = Least(xmin, p.x);
    ymin = Least(ymin, p.y);
    xmax = Most(xmax, p.x);
    ymax = Most(ymax, p.y);
  }
  void Add(const Box& other) {
    if (other.Empty()) return;
    Add(Vec2{other.xmin, other.ymin});
    Add(Vec2{other.xmax, other.ymax});
  }
};

}  // namespace engine
