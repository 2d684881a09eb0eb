// Small files in the sloppy forms real writers produce, kept as regression
// fixtures under fixtures/.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/DxfText.h"

namespace {

struct Fixture {
  const char* file;
  std::size_t entities;
  const char* version;
  int insUnits;
  const char* warning;  // a part of the one warning expected
  friend void PrintTo(const Fixture& f, std::ostream* os) { *os << f.file; }
};

class Fixtures : public testing::TestWithParam<Fixture> {};

TEST_P(Fixtures, ReadWithTheirOneWarning) {
  const Fixture& fixture = GetParam();
  dxf::Drawing drawing =
      dxf::ReadFile(std::string(LIMNER_TEST_DATA "/engine/dxf/reader/fixtures/") + fixture.file);
  EXPECT_EQ(drawing.entities.size(), fixture.entities);
  EXPECT_EQ(drawing.version, fixture.version);
  EXPECT_EQ(drawing.insUnits, fixture.insUnits);
  EXPECT_THAT(drawing.warnings, testing::ElementsAre(testing::HasSubstr(fixture.warning)));
}

INSTANTIATE_TEST_SUITE_P(
    Files, Fixtures,
    testing::Values(
        // dxflib closes the HEADER after $HANDSEED and writes the rest after it.
        Fixture{"dxflib_header_after_endsec.dxf", 1, "AC1015", 4, "line 17: header variables"},
        // Only an ENTITIES section, CR LF, a blank line and no EOF.
        Fixture{"r12_without_header_or_eof.dxf", 2, "AC1009", 0, "the file ends without EOF"}),
    [](const testing::TestParamInfo<Fixture>& info) {
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

TEST(Fixtures, TextOfAFileWithoutHeaderIsResolved) {
  dxf::Drawing drawing =
      dxf::ReadFile(LIMNER_TEST_DATA "/engine/dxf/reader/fixtures/r12_without_header_or_eof.dxf");
  ASSERT_EQ(drawing.entities.size(), 2u);
  EXPECT_EQ(drawing.entities[1].common.layer, "CLASS");
  EXPECT_EQ(dxf::Get<dxf::Text>(drawing.entities[1].data).text, "SYMBOL \u230010");
}

}  // namespace
