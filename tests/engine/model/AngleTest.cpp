/*
 * Compares NormalizeAngle bit by bit with a plain version built on std::fmod, over angles on and
 * next to whole turns. ByFmod serves as the reference, so a faster way of working out the
 * remainder must still give identical results.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/model/Geometry.h"

namespace {

using engine::kTwoPi;

// The angle brought into the turn as the C library's remainder gives it.
double ByFmod(double angle) {
  // The remainder has the sign of the angle, so -1.25 stays negative here and the next line lifts
  // it to about 5.03. NaN and -0.0 are not below zero and pass unchanged; infinity gives NaN.
  double r = std::fmod(angle, kTwoPi);
  if (r < 0) r += kTwoPi;
  // Adding a turn to a tiny negative remainder can round up to a full turn, which has to become 0.
  return r >= kTwoPi ? 0.0 : r;
}

struct AngleCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  std::string name;
  double angle;
};

class NormalizeAngleTest : public ::testing::TestWithParam<AngleCase> {};

// To the bit, signed zeros and NaN included, on and around the turns where the way
// the remainder is worked out changes.
TEST_P(NormalizeAngleTest, IsTheRemainderOfTheLibrary) {
  const double angle = GetParam().angle;
  // Comparing doubles directly would treat 0.0 and -0.0 as equal and NaN as different from itself.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(engine::NormalizeAngle(angle)),
            std::bit_cast<std::uint64_t>(ByFmod(angle)));
}

const double kInfinity = std::numeric_limits<double>::infinity();

// std::nextafter gives the neighbouring double, so each boundary is tested with the closest values
// beside it.
INSTANTIATE_TEST_SUITE_P(
    Turns, NormalizeAngleTest,
    ::testing::Values(AngleCase{"Zero", 0.0}, AngleCase{"NegativeZero", -0.0},
                      AngleCase{"WithinTheTurn", 1.25}, AngleCase{"BelowZero", -1.25},
                      AngleCase{"JustBelowOneTurn", std::nextafter(kTwoPi, 0)},
                      AngleCase{"OneTurn", kTwoPi},
                      AngleCase{"JustAboveOneTurn", std::nextafter(kTwoPi, 10)},
                      AngleCase{"JustBelowTwoTurns", std::nextafter(2 * kTwoPi, 0)},
                      AngleCase{"TwoTurns", 2 * kTwoPi},
                      AngleCase{"JustAboveTwoTurns", std::nextafter(2 * kTwoPi, 20)},
                      AngleCase{"MinusOneTurn", -kTwoPi},
                      AngleCase{"JustPastMinusOneTurn", std::nextafter(-kTwoPi, -10)},
                      AngleCase{"MinusTwoTurns", -2 * kTwoPi},
                      AngleCase{"JustShortOfMinusTwoTurns", std::nextafter(-2 * kTwoPi, 0)},
                      AngleCase{"ManyTurns", 1e6 + 0.5}, AngleCase{"Infinity", kInfinity},
                      AngleCase{"NotANumber", std::nan("")}),
    [](const auto& info) { return info.param.name; });

}  // namespace
