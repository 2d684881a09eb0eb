// Entities in a row with the same XDATA keep it once; what is only nearly the same
// must still read back as written.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "support/DxfText.h"

namespace {

using test_support::ReadEntities;
using test_support::Tags;
using test_support::operator+;

struct RepeatCase {
  std::string name;
  int code;                   // of the one value of application APP
  std::string first, second;  // its text in the first and the second point
};

class RepeatedXData : public testing::TestWithParam<RepeatCase> {};

// The value's bits, so that 0 and -0 count as different.
std::vector<std::uint64_t> Bits(const dxf::XDataValue& value) {
  if (const auto* d = std::get_if<double>(&value.value)) return {std::bit_cast<std::uint64_t>(*d)};
  if (const auto* p = std::get_if<dxf::Vec3>(&value.value)) {
    return {std::bit_cast<std::uint64_t>(p->x), std::bit_cast<std::uint64_t>(p->y),
            std::bit_cast<std::uint64_t>(p->z)};
  }
  return {};
}

TEST_P(RepeatedXData, EachEntityReadsBackWhatItCarried) {
  const auto& c = GetParam();
  const auto point = [&](const std::string& text) {
    Tags tags{{0, "POINT"}, {1001, "APP"}, {c.code, text}};
    // A point's y and z follow its x.
    if (c.code == 1010) tags = tags + Tags{{1020, "0"}, {1030, text}};
    return tags;
  };
  const dxf::Drawing alone1 = ReadEntities(point(c.first));
  const dxf::Drawing alone2 = ReadEntities(point(c.second));
  const dxf::Drawing both = ReadEntities(point(c.first) + point(c.second));

  ASSERT_EQ(both.entities.size(), 2u);
  const auto& read1 = both.entities[0].common.xdata[0].values.at(0);
  const auto& read2 = both.entities[1].common.xdata[0].values.at(0);
  const auto& expected1 = alone1.entities.at(0).common.xdata[0].values.at(0);
  const auto& expected2 = alone2.entities.at(0).common.xdata[0].values.at(0);
  EXPECT_EQ(read1, expected1);
  EXPECT_EQ(Bits(read1), Bits(expected1));
  EXPECT_EQ(read2, expected2);
  EXPECT_EQ(Bits(read2), Bits(expected2));
}

INSTANTIATE_TEST_SUITE_P(Values, RepeatedXData,
                         testing::Values(RepeatCase{"SameText", 1000, "x", "x"},
                                         RepeatCase{"OtherText", 1000, "x", "y"},
                                         RepeatCase{"SameReal", 1040, "1.5", "1.5"},
                                         RepeatCase{"ZeroThenNegativeZero", 1040, "0", "-0.0"},
                                         RepeatCase{"NegativeZeroThenZero", 1040, "-0.0", "0"},
                                         RepeatCase{"PointZeroThenNegativeZero", 1010, "0", "-0.0"},
                                         RepeatCase{"SameInteger", 1070, "3", "3"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
