#include "engine/model/Geometry.h"

#include <algorithm>

namespace engine {

namespace {

// std::fmod(x, 2π) to the bit, without the library call where the answer is plain: an
// angle within one turn is its own remainder, and within two turns the one subtraction
// is exact (the operands are within a factor of two of each other). Every arc's bounds
// bring six angles into the turn, and nearly all are such.
double RemainderOfTurn(double x) {
  const double magnitude = std::fabs(x);
  if (magnitude < kTwoPi) return x;
  if (magnitude > kTwoPi && magnitude < 2 * kTwoPi) return x > 0 ? x - kTwoPi : x + kTwoPi;
  return std::fmod(x, kTwoPi);
}

}  // namespace

double NormalizeAngle(double angle) {
  double r = RemainderOfTurn(angle);
  if (r < 0) r += kTwoPi;
  // fmod of a value just below a multiple of 2π can round back up to 2π.
  return r >= kTwoPi ? 0.0 : r;
}

double SweepBetween(double start, double end) {
  const double sweep = NormalizeAngle(end - start);
  // Ends that meet to within rounding are a full turn, not a vanishing arc.
  return sweep <= 1e-12 || sweep >= kTwoPi - 1e-12 ? kTwoPi : sweep;
}

bool AngleOnSweep(double angle, double start, double sweep) {
  if (sweep >= kTwoPi) return true;
  const double offset = NormalizeAngle(angle - start);
  return offset <= sweep || offset >= kTwoPi - 1e-15;
}

bool Affine2::IsSimilarity() const {
  const double scale = std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)});
  if (scale == 0) return false;
  const double tolerance = 1e-12 * scale;
  const bool direct = std::fabs(a - d) <= tolerance && std::fabs(b + c) <= tolerance;
  const bool mirrored = std::fabs(a + d) <= tolerance && std::fabs(b - c) <= tolerance;
  return direct || mirrored;
}

}  // namespace engine
