// A drawing whose model space is moved entities over another's must write, check and
// rename exactly as the drawing of moved copies would: the same bytes, the same refusal,
// the same notes.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/MovedEntities.h"
#include "engine/dxf/Transform.h"
#include "support/WriterTestSupport.h"

namespace test_support {
namespace {

constexpr double kDx = -7.25, kDy = 3.5;

dxf::XDataApp App(const std::string& name, const std::string& value) {
  return {name, {{1000, value}}};
}

struct Source {
  dxf::Entity entity;
  std::vector<dxf::XDataApp> xdata;  // empty: the entity keeps its own
};

dxf::Block PinBlock() {
  dxf::Block block;
  block.name = "PIN";
  block.entities.push_back(MakeEntity(dxf::Line{{0, 0, 0}, {3, 1, 0}}));
  return block;
}

dxf::Entity Mirrored(dxf::Entity entity) {
  entity.common.extrusion = dxf::Vec3{0, 0, -1};
  return entity;
}

dxf::Entity PinInsert(const std::string& block) {
  dxf::Insert insert;
  insert.block = block;
  insert.insert = {2, 3, 0};
  dxf::Text attribute = MakeText("IN1", {4, 5, 0});
  attribute.tag = "PIN";
  insert.attributes = {attribute};
  insert.attributeCommon = {dxf::EntityCommon{}};
  return MakeEntity(insert);
}

dxf::Entity Polyline(double x) {
  dxf::Polyline p;
  p.vertices = {{x, 0, 0.5}, {x + 3, 0}, {x + 3, 2}};
  return MakeEntity(p);
}

dxf::Entity WithOwnXData(dxf::Entity entity) {
  entity.common.xdata = {App("KEPT", "own"), App("SET", "old")};
  return entity;
}

// Every kind in turn, long enough to be written in parallel runs and measured in parts,
// so that one scratch entity holds one kind after another.
std::vector<Source> LongMixedRun() {
  std::vector<Source> sources;
  for (int i = 0; i < 3000; ++i) {
    const double x = i;
    switch (i % 5) {
      case 0:
        sources.push_back({MakeEntity(dxf::Line{{x, 0, 0}, {x, 1, 0}}), {}});
        break;
      case 1:
        sources.push_back({Polyline(x), {}});
        break;
      case 2:
        sources.push_back({Mirrored(MakeEntity(dxf::Arc{{x, 1, 0}, 2, 10, 200})), {}});
        break;
      case 3:
        sources.push_back({MakeEntity(MakeText("T", {x, 2, 0})), {App("SET", "new")}});
        break;
      default:
        sources.push_back({PinInsert("PIN"), {}});
        break;
    }
  }
  return sources;
}

struct MovedCase {
  const char* name;
  std::function<std::vector<Source>()> sources;
};
void PrintTo(const MovedCase& c, std::ostream* out) { *out << c.name; }

const MovedCase kCases[] = {
    {"OwnXDataKept",
     [] {
       return std::vector<Source>{{WithOwnXData(Polyline(1)), {}}};
     }},
    {"XDataGiven",
     [] {
       return std::vector<Source>{{WithOwnXData(MakeEntity(dxf::Line{{1, 1, 0}, {2, 2, 0}})),
                                   {App("KEPT", "own"), App("SET", "new")}},
                                  {MakeEntity(dxf::Circle{{1, 1, 0}, 2}), {App("SET", "new")}}};
     }},
    {"MirroredInsertWithAttributes",
     [] {
       return std::vector<Source>{{Mirrored(PinInsert("PIN")), {}}};
     }},
    {"LongMixedRun", LongMixedRun},
    {"UnwritableLayer",
     [] {
       return std::vector<Source>{{MakeEntity(dxf::Point{{1, 1, 0}}, "A:B"), {}}};
     }},
    {"UndefinedBlock",
     [] {
       return std::vector<Source>{{MakeEntity(dxf::Point{{1, 1, 0}}), {}}, {PinInsert("NONE"), {}}};
     }},
    {"NotFinite",
     [] {
       const double nan = std::numeric_limits<double>::quiet_NaN();
       return std::vector<Source>{{MakeEntity(dxf::Point{{1, 1, 0}}), {}},
                                  {MakeEntity(dxf::Line{{nan, 0, 0}, {1, 1, 0}}), {}}};
     }},
};

// The drawing of moved entities over `sources`, and the one of moved copies.
struct Pair {
  dxf::Drawing moved, copied;
};

Pair Make(const std::vector<Source>& sources) {
  Pair pair;
  auto moved = std::make_shared<dxf::MovedEntities>(kDx, kDy);
  for (const Source& source : sources) {
    dxf::Entity copy = source.entity;
    if (!source.xdata.empty()) copy.common.xdata = source.xdata;
    dxf::Translate(copy, kDx, kDy);
    pair.copied.entities.push_back(std::move(copy));
    moved->Add(std::make_shared<const dxf::Entity>(source.entity), source.xdata);
  }
  pair.moved.moved = std::move(moved);
  for (dxf::Drawing* d : {&pair.moved, &pair.copied}) {
    d->blocks = {PinBlock()};
    d->groups = {dxf::Group{"G", "", true, {0}}};
  }
  return pair;
}

// The text, or the refusal, of writing the drawing.
std::string Written(const dxf::Drawing& drawing) {
  try {
    (void)dxf::CheckWritable(drawing);
    return dxf::WriteString(drawing);
  } catch (const dxf::WriteError& error) {
    return std::string("refused: ") + error.what();
  }
}

// Where two texts part, not a diff of them whole: a long drawing's text would make
// that diff too large to print.
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t from = at < 80 ? 0 : at - 80;
  return "at byte " + std::to_string(at) + ":\n" + a.substr(from, 160) + "\n---\n" +
         b.substr(from, 160);
}

class MovedEntitiesTest : public testing::TestWithParam<MovedCase> {};

TEST_P(MovedEntitiesTest, WritesAsTheMovedCopiesWould) {
  Pair pair = Make(GetParam().sources());
  const auto movedNotes = dxf::ReplaceUnwritableNames(pair.moved);
  EXPECT_EQ(movedNotes, dxf::ReplaceUnwritableNames(pair.copied));
  EXPECT_EQ(FirstDifference(Written(pair.moved), Written(pair.copied)), "");
  // Only a renaming needs the entities as the drawing's own.
  EXPECT_EQ(pair.moved.moved == nullptr, !movedNotes.empty());
}

TEST_P(MovedEntitiesTest, CopiesAreTheMovedCopies) {
  Pair pair = Make(GetParam().sources());
  dxf::OwnMovedEntities(pair.moved);
  EXPECT_EQ(pair.moved.moved, nullptr);
  EXPECT_EQ(FirstDifference(Written(pair.moved), Written(pair.copied)), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, MovedEntitiesTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MovedCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace test_support
