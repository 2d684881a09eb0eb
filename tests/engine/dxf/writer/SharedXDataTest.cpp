// Entities that share one XDATA list are written, checked and refused exactly as if
// each had its own copy, however often the list comes again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dxf/DxfWriter.h"
#include "support/WriterTestSupport.h"

namespace test_support {
namespace {

struct SharedCase {
  const char* name;
  std::vector<dxf::XDataApp> xdata;
};
void PrintTo(const SharedCase& c, std::ostream* out) { *out << c.name; }

// Three lines with `xdata`, shared by all three or a copy of its own each.
dxf::Drawing Lines(const std::vector<dxf::XDataApp>& xdata, bool shared) {
  dxf::Drawing d;
  const dxf::XDataList one(xdata);
  for (int i = 0; i < 3; ++i) {
    d.entities.push_back(MakeEntity(dxf::Line{{0, 0, 0}, {1, 1.0 * i, 0}}));
    d.entities.back().common.xdata = shared ? one : dxf::XDataList(xdata);
  }
  return d;
}

// The text written, or what the refusal said.
std::string Outcome(const std::function<std::string()>& write) {
  try {
    return write();
  } catch (const dxf::WriteError& error) {
    return std::string("refused: ") + error.what();
  }
}

class SharedXData : public testing::TestWithParam<SharedCase> {};

TEST_P(SharedXData, IsWrittenAsOwnCopiesAre) {
  const dxf::Drawing own = Lines(GetParam().xdata, false);
  const dxf::Drawing shared = Lines(GetParam().xdata, true);
  const std::string expected = Outcome([&] { return dxf::WriteString(own); });
  const std::string checked = Outcome([&] {
    (void)dxf::CheckWritable(own);
    return std::string();
  });
  // Twice each, and checked before written, as a file write does.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Outcome([&] {
                (void)dxf::CheckWritable(shared);
                return std::string();
              }),
              checked)
        << round;
    EXPECT_EQ(Outcome([&] { return dxf::WriteString(shared); }), expected) << round;
  }
}

const SharedCase kCases[] = {
    {"Written", {{"APP", {{1000, std::string("x")}, {1070, std::int64_t{4}}}}}},
    {"RefusedValue", {{"APP", {{1000, std::string("x")}, {1070, std::int64_t{40000}}}}}},
    {"RefusedSecondApplication", {{"APP", {{1040, 1.5}}}, {"OTHER", {{1002, std::string("{")}}}}},
};

INSTANTIATE_TEST_SUITE_P(Lists, SharedXData, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test_support
