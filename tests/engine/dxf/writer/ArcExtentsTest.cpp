// The extents of arcs and circles are found from their quadrant crossings without
// working out the whole point where that cannot change the box. The box must be the
// one every candidate point gives, bit for bit (the header's $EXTMIN/$EXTMAX and the
// view are written from it): the reference below works every point out.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "engine/dxf/writer/Extents.h"
#include "support/WriterTestSupport.h"

namespace test_support {
namespace {

using dxf::Vec3;
using dxf::writer::Box;

constexpr double kPi = std::numbers::pi;

// Every candidate point of a world-plane arc, worked out in full.
Box ReferenceBox(const Vec3& ocsCenter, double r, double startDeg, double endDeg) {
  Box box;
  const Vec3& o = ocsCenter;  // brought into the world as by the world plane's axes
  const Vec3 c{o.x * 1 + o.y * 0 + o.z * 0, o.x * 0 + o.y * 1 + o.z * 0,
               o.x * 0 + o.y * 0 + o.z * 1};
  double sweepDeg = std::fmod(endDeg - startDeg, 360.0);
  if (sweepDeg <= 0) sweepDeg += 360;
  const double start = startDeg * kPi / 180, sweep = sweepDeg * kPi / 180;
  const Vec3 u{r * 1, r * 0, r * 0}, v{r * 0, r * 1, r * 0};
  auto at = [&](double t) {
    const double cs = std::cos(t), sn = std::sin(t);
    return Vec3{c.x + (u.x * cs + v.x * sn), c.y + (u.y * cs + v.y * sn),
                c.z + (u.z * cs + v.z * sn)};
  };
  box.Add(at(start));
  box.Add(at(start + sweep));
  const double uk[] = {u.x, u.y, u.z}, vk[] = {v.x, v.y, v.z};
  for (int k = 0; k < 3; ++k) {
    const double extreme = std::atan2(vk[k], uk[k]);
    for (double t : {extreme, extreme + kPi}) {
      double offset = std::fmod(t - start, 2 * kPi);
      if (offset < 0) offset += 2 * kPi;
      if (offset <= sweep) box.Add(at(start + offset));
    }
  }
  return box;
}

struct Arc {
  Vec3 center;
  double radius, startDeg, endDeg;
};

::testing::AssertionResult SameBits(const Box& got, const Box& want) {
  if (std::memcmp(&got, &want, sizeof got) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::hexfloat << "got (" << got.lower.x << ", " << got.lower.y << ", " << got.lower.z
         << ")-(" << got.upper.x << ", " << got.upper.y << ", " << got.upper.z << "), want ("
         << want.lower.x << ", " << want.lower.y << ", " << want.lower.z << ")-(" << want.upper.x
         << ", " << want.upper.y << ", " << want.upper.z << ")";
}

void ExpectLikeReference(const Arc& a) {
  dxf::Drawing d;
  d.entities.push_back(MakeEntity(dxf::Arc{a.center, a.radius, a.startDeg, a.endDeg}));
  EXPECT_TRUE(SameBits(dxf::writer::DrawingExtents(d),
                       ReferenceBox(a.center, a.radius, a.startDeg, a.endDeg)))
      << "arc at (" << a.center.x << ", " << a.center.y << ", " << a.center.z << ") r " << a.radius
      << " from " << a.startDeg << " to " << a.endDeg;
}

TEST(ArcExtents, AreThoseOfEveryCandidatePoint) {
  const double tiny = 1e-9;
  const std::vector<Arc> arcs = {
      {{0, 0, 0}, 1, 0, 90},
      {{0, 0, 0}, 1, 0, 360},
      {{0, 0, 0}, 1, 90, 90},
      {{0, 0, 0}, 1, 180, 360},
      {{0, 0, 0}, 1, 270, 360},
      {{-0.0, -0.0, -0.0}, 1, 180, 0},
      {{-0.0, 0, -0.0}, 2, 270, 90},
      {{1, 2, 3}, 3, 300, 60},
      {{1, 2, 0}, 0.5, -90, 90},
      {{1, 2, 0}, 0.5, 720, 45},
      {{1e9, -1e9, 0}, 1e-3, 10, 350},
      {{1e-300, 1e-300, 0}, 1e-300, 45, 225},
      {{0, 0, 0}, -2, 30, 200},
      {{0, 0, 0}, 1, 90 - tiny, 90 + tiny},
      {{0, 0, 0}, 1, 360 - tiny, tiny},
      {{0, 0, 0}, 1, 180 - tiny, 180 + tiny},
      {{0, 0, 0}, 1, 180 - 1e-4, 180 + 1e-4},
      {{5, 5, 0}, 1, 0.0, 180.0},
      {{5, 5, 0}, 1, 89.99999999999999, 270.00000000000006},
      {{0, 0, 0}, 1, 1e20, 1e20 + 90},
      {{0, 0, 0}, 1e200, 10, 20},
  };
  for (const Arc& a : arcs) ExpectLikeReference(a);
}

TEST(ArcExtents, AreThoseOfEveryCandidatePointForManyArcs) {
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> place(-1000, 1000), size(1e-3, 100), angle(0, 360);
  std::uniform_int_distribution<int> quadrant(0, 7);
  for (int i = 0; i < 20000; ++i) {
    double start = angle(random), end = angle(random);
    // Every fourth arc starts or ends at a quadrant, or just beside one.
    if (i % 4 == 1) start = 45.0 * quadrant(random);
    if (i % 4 == 2) end = std::nextafter(90.0 * (quadrant(random) % 4), 1000.0 * (i % 2));
    if (i % 4 == 3) start = 90.0 * (quadrant(random) % 4) + 1e-7 * (i % 3 - 1);
    ExpectLikeReference({{place(random), place(random), 0}, size(random), start, end});
  }
}

// A large drawing is measured in parts side by side; its box must be that of adding
// its entities' boxes one by one, down to which zero (0 or -0) a side keeps: the first
// one met.
TEST(DrawingExtents, OfALargeDrawingAreThoseOfItsEntitiesAddedInOrder) {
  for (const double firstZero : {0.0, -0.0}) {
    dxf::Drawing d;
    for (int i = 0; i < 70000; ++i) {
      const double x = 1 + i % 100, y = 2 + i % 37;
      d.entities.push_back(MakeEntity(dxf::Line{{x, y, 1}, {x + 1, y + 1, 1}}));
    }
    // The least x and z are zeros, one of each sign, in the first and the last part.
    d.entities[3] = MakeEntity(dxf::Line{{firstZero, 5, -firstZero}, {1, 5, 1}});
    d.entities[52000] = MakeEntity(dxf::Line{{-firstZero, 5, firstZero}, {1, 5, 1}});
    d.entities[69999] = MakeEntity(dxf::Arc{{50, 20, 1}, 1, 180, 0});
    Box oneByOne;
    for (const dxf::Entity& entity : d.entities) {
      dxf::Drawing alone;
      alone.entities = {entity};
      oneByOne.Add(dxf::writer::DrawingExtents(alone));
    }
    EXPECT_TRUE(SameBits(dxf::writer::DrawingExtents(d), oneByOne)) << "first zero " << firstZero;
  }
}

}  // namespace
}  // namespace test_support
