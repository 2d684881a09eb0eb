// Names the reader takes but DXF tables cannot hold are written under names they can,
// every use following the renamed entry, with one note per renamed entry.

#include <gtest/gtest.h>

#include <functional>

#include "engine/dxf/DxfWriter.h"
#include "support/WriterTestSupport.h"

namespace test_support {
namespace {

dxf::Layer LayerNamed(const std::string& name) {
  dxf::Layer layer;
  layer.name = name;
  return layer;
}

// Each case builds into an empty drawing; look joins the names it reads with '|', which no renamed
// name can hold, so the parts stay apart. Notes are compared as a whole list, so their order and
// number count too.
struct NameCase {
  const char* name;
  std::function<void(dxf::Drawing&)> build;
  // After renaming: what to look at, and what it must be.
  std::function<std::string(const dxf::Drawing&)> look;
  std::string expected;
  std::vector<std::string> notes;
};
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

// The layer is named by the entity alone, with no entry in the layer table, so these cases also
// cover names that are only used.
dxf::Drawing WithLine(const std::string& layer) {
  dxf::Drawing d;
  d.entities.push_back(MakeEntity(dxf::Line{{0, 0, 0}, {1, 0, 0}}, layer));
  return d;
}

std::string LayerOf(const dxf::Drawing& d, std::size_t i) { return d.entities.at(i).common.layer; }

// Enough lines on layer "L" that their names are seen in several parts side by side.
constexpr std::size_t kManyLines = 70000;
// The lines between have indexes 1 to 69998, so with the first and the last there are exactly
// 70000. The two given layers stand at either end, so a name has to be found, or a clash seen,
// across the whole range.
dxf::Drawing ManyLinesBetween(const std::string& firstLayer, const std::string& lastLayer) {
  dxf::Drawing d = WithLine(firstLayer);
  for (std::size_t i = 1; i + 1 < kManyLines; ++i)
    d.entities.push_back(MakeEntity(dxf::Line{{0, 0, 0}, {1, 0, 0}}, "L"));
  d.entities.push_back(MakeEntity(dxf::Line{{0, 0, 0}, {1, 0, 0}}, lastLayer));
  return d;
}

// Each character a DXF name may not hold becomes one underscore, so the 12 in a row of the second
// case give 12 underscores. A result that is taken gets an underscore and a number, counted from
// 2.
const NameCase kNames[] = {
    {"QuestionMarkInLayer",
     [](dxf::Drawing& d) { d = WithLine("Relais?"); },
     [](const dxf::Drawing& d) { return LayerOf(d, 0); },
     "Relais_",
     {"layer \"Relais?\" is written as \"Relais_\", since DXF names may not hold what it holds"}},
    {"EveryForbiddenCharacter",
     [](dxf::Drawing& d) { d = WithLine("a<>/\\\":;?*|=`b"); },
     [](const dxf::Drawing& d) { return LayerOf(d, 0); },
     "a____________b",
     {"layer \"a<>/\\\":;?*|=`b\" is written as \"a____________b\", since DXF names may not hold "
      "what it holds"}},
    {"ControlCharacterAndEmpty",
     [](dxf::Drawing& d) {
       d = WithLine("A\tB");
       // An empty name has no character to replace, so it becomes a single underscore.
       d.entities.push_back(MakeEntity(dxf::Line{{0, 0, 0}, {1, 0, 0}}, ""));
     },
     [](const dxf::Drawing& d) { return LayerOf(d, 0) + "|" + LayerOf(d, 1); },
     "A_B|_",
     {"layer \"A\\x09B\" is written as \"A_B\", since DXF names may not hold what it holds",
      "layer \"\" is written as \"_\", since DXF names may not hold what it holds"}},
    {"NewNameMeetsAnExistingOne",
     [](dxf::Drawing& d) {
       d = WithLine("x?");
       // Names are compared without regard to case: x_ is taken by X_, x__2 is there as well, so
       // x? ends as x__3.
       d.layers = {LayerNamed("X_"), LayerNamed("x__2")};
     },
     [](const dxf::Drawing& d) { return LayerOf(d, 0); },
     "x__3",
     {"layer \"x?\" is written as \"x__3\", since DXF names may not hold what it holds"}},
    {"TwoNamesMeetEachOther",
     [](dxf::Drawing& d) {
       d = WithLine("p?");
       // Both names would become p_. The first one met gets it, and a name just given counts as
       // taken, so the second becomes p__2.
       d.entities.push_back(MakeEntity(dxf::Line{{0, 0, 0}, {1, 0, 0}}, "p*"));
     },
     [](const dxf::Drawing& d) { return LayerOf(d, 0) + "|" + LayerOf(d, 1); },
     "p_|p__2",
     {"layer \"p?\" is written as \"p_\", since DXF names may not hold what it holds",
      "layer \"p*\" is written as \"p__2\", since DXF names may not hold what it holds"}},
    {"OneEntryInTwoCasesStaysOne",
     [](dxf::Drawing& d) {
       d = WithLine("q?");
       // q? and Q? are one entry, as case does not count. The table's spelling wins over the
       // line's, both uses read Q_, and there is one note, not two.
       d.layers = {LayerNamed("Q?")};
     },
     [](const dxf::Drawing& d) { return d.layers[0].name + "|" + LayerOf(d, 0); },
     "Q_|Q_",
     {"layer \"Q?\" is written as \"Q_\", since DXF names may not hold what it holds"}},
    {"BlockAndItsInserts",
     [](dxf::Drawing& d) {
       dxf::Block block;
       block.name = "part:1";
       // Entities inside a block are renamed too, and the insert must follow its block, or it
       // would name a block that is no longer there.
       block.entities.push_back(MakeEntity(dxf::Line{{0, 0, 0}, {1, 0, 0}}, "in|block"));
       d.blocks = {block};
       dxf::Insert insert;
       insert.block = "part:1";
       d.entities.push_back(MakeEntity(insert));
     },
     [](const dxf::Drawing& d) {
       return d.blocks[0].name + "|" + dxf::Get<dxf::Insert>(d.entities[0].data).block + "|" +
              d.blocks[0].entities[0].common.layer;
     },
     "part_1|part_1|in_block",
     {"block \"part:1\" is written as \"part_1\", since DXF names may not hold what it holds",
      "layer \"in|block\" is written as \"in_block\", since DXF names may not hold what it holds"}},
    {"AnonymousBlockKeepsItsStar",
     [](dxf::Drawing& d) {
       dxf::Block block;
       // The star that opens an anonymous block's name belongs to DXF and stays, though a star
       // elsewhere is replaced, as in p*.
       block.name = "*U1";
       d.blocks = {block};
     },
     [](const dxf::Drawing& d) { return d.blocks[0].name; },
     "*U1",
     {}},
    {"StyleAndLinetype",
     [](dxf::Drawing& d) {
       d = WithLine("0");
       d.entities[0].common.linetype = "dash=dot";
       d.linetypes = {"dash=dot"};
       dxf::Text text = MakeText("T", {0, 0, 0});
       // This style has no table entry in the drawing; it is renamed from its use in the text
       // alone, while the linetype is changed in the list and on the line.
       text.style = "iso?";
       d.entities.push_back(MakeEntity(text));
     },
     [](const dxf::Drawing& d) {
       return d.linetypes[0] + "|" + d.entities[0].common.linetype + "|" +
              dxf::Get<dxf::Text>(d.entities[1].data).style;
     },
     "dash_dot|dash_dot|iso_",
     {"linetype \"dash=dot\" is written as \"dash_dot\", since DXF names may not hold what it "
      "holds",
      "text style \"iso?\" is written as \"iso_\", since DXF names may not hold what it holds"}},
    {"ManyEntitiesTheOnlyUnwritableNameLast",
     [](dxf::Drawing& d) { d = ManyLinesBetween("L", "late?"); },
     [](const dxf::Drawing& d) { return LayerOf(d, 0) + "|" + LayerOf(d, kManyLines - 1); },
     "L|late_",
     {"layer \"late?\" is written as \"late_\", since DXF names may not hold what it holds"}},
    {"ManyEntitiesANameFarAheadIsMet",
     [](dxf::Drawing& d) { d = ManyLinesBetween("x?", "X_"); },
     [](const dxf::Drawing& d) { return LayerOf(d, 0) + "|" + LayerOf(d, kManyLines - 1); },
     "x__2|X_",
     {"layer \"x?\" is written as \"x__2\", since DXF names may not hold what it holds"}},
    {"WritableNamesStayAsTheyAre",
     [](dxf::Drawing& d) { d = WithLine("Ünïcode layer-1"); },
     [](const dxf::Drawing& d) { return LayerOf(d, 0); },
     "Ünïcode layer-1",
     {}},
};

class WritableNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(WritableNames, RenamesEveryUseAndSaysSo) {
  dxf::Drawing drawing;
  GetParam().build(drawing);
  const auto notes = dxf::ReplaceUnwritableNames(drawing);
  EXPECT_EQ(GetParam().look(drawing), GetParam().expected);
  EXPECT_EQ(notes, GetParam().notes);
  EXPECT_NO_THROW(dxf::WriteString(drawing));
}

INSTANTIATE_TEST_SUITE_P(Cases, WritableNames, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected layer is checked as ezdxf reads it back from the written file, not as the drawing
// holds it in memory.
TEST(WritableNamesFile, EzdxfReadsTheRenamedLayersStrictly) {
  TempFolder folder;
  dxf::Drawing drawing = WithLine("Schalter?");
  drawing.entities.push_back(MakeEntity(dxf::Circle{{0, 0, 0}, 2}, "Schalter?"));
  drawing.layers = {LayerNamed("Schalter?")};
  dxf::ReplaceUnwritableNames(drawing);
  const auto dump = WriteAndDump(drawing, folder);
  ASSERT_EZDXF_ACCEPTS(dump);
  for (const auto& entity : dump.json["entities"]) EXPECT_EQ(entity["layer"], "Schalter_");
}

}  // namespace
}  // namespace test_support
