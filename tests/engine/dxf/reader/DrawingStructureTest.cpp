// Sections: header, tables, blocks, model and paper space, groups.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/DxfText.h"

namespace {

using test_support::AsciiDxf;
using test_support::ReadEntities;
using test_support::ReadTags;
using test_support::Section;
using test_support::Tags;
using test_support::operator+;
using test_support::WholeDrawing;

// A custom property is split over two variables, the tag with its name and then the property with
// its value, and each pair must be joined in file order. The four bytes of the first value spell
// Иван in ANSI_1251 but would give accented Latin letters in ANSI_1252, so the test shows which
// code page was applied.
TEST(Header, ReadsVersionUnitsBaseAndCustomPropertiesInOrder) {
  // The properties come before the code page and are still decoded with it.
  dxf::Drawing drawing = ReadTags(Section("HEADER", {{9, "$ACADVER"},
                                                     {1, "AC1018"},
                                                     {9, "$CUSTOMPROPERTYTAG"},
                                                     {1, "Author"},
                                                     {9, "$CUSTOMPROPERTY"},
                                                     {1, "\xC8\xE2\xE0\xED"},
                                                     {9, "$INSBASE"},
                                                     {10, "1.5"},
                                                     {20, "2.5"},
                                                     {30, "0"},
                                                     {9, "$DWGCODEPAGE"},
                                                     {3, "ANSI_1251"},
                                                     {9, "$INSUNITS"},
                                                     {70, "4"},
                                                     {9, "$CUSTOMPROPERTYTAG"},
                                                     {1, "Project"},
                                                     {9, "$CUSTOMPROPERTY"},
                                                     {1, "P-1"}}) +
                                  Tags{{0, "EOF"}});
  EXPECT_EQ(drawing.version, "AC1018");
  EXPECT_EQ(drawing.codepage, "ANSI_1251");
  EXPECT_EQ(drawing.insUnits, 4);
  EXPECT_EQ(drawing.insBase, (dxf::Vec3{1.5, 2.5, 0}));
  EXPECT_EQ(drawing.customProperties, (std::vector<std::pair<std::string, std::string>>{
                                          {"Author", "Иван"}, {"Project", "P-1"}}));
  // The EOF tag added above matters here, because a file without it is read with a warning.
  EXPECT_TRUE(drawing.warnings.empty());
}

// There is no HEADER section at all here, so both the version and the decoding of byte E9 rest on
// the reader's defaults.
TEST(Header, AbsentMeansR12InAnsi1252) {
  dxf::Drawing drawing =
      ReadTags(Section("ENTITIES", {{0, "TEXT"}, {1, "\xE9"}}) + Tags{{0, "EOF"}});
  EXPECT_EQ(drawing.version, "AC1009");
  EXPECT_EQ(dxf::Get<dxf::Text>(drawing.entities.at(0).data).text, "é");
}

// The expected line number depends on the header that ReadEntities puts before the entities, so it
// moves if that header gains or loses tags.
TEST(Header, UnknownCodepageIsReadAsAnsi1252WithAWarning) {
  dxf::Drawing drawing = ReadEntities({{0, "TEXT"}, {1, "\xE9"}}, "AC1015", "ANSI_4711");
  EXPECT_EQ(dxf::Get<dxf::Text>(drawing.entities.at(0).data).text, "é");
  EXPECT_THAT(drawing.warnings,
              testing::ElementsAre("test.dxf: line 11: unknown code page ANSI_4711; text is "
                                   "read as ANSI_1252"));
}

// dxflib closes the HEADER after $HANDSEED and goes on with the variables.
TEST(Header, VariablesAfterAnEarlyEndsecAreStillTheHeader) {
  dxf::Drawing drawing =
      ReadTags(Section("HEADER", {{9, "$ACADVER"}, {1, "AC1015"}, {9, "$HANDSEED"}, {5, "FFFF"}}) +
               Tags{{9, "$INSUNITS"}, {70, "6"}, {0, "ENDSEC"}} +
               Section("ENTITIES", {{0, "POINT"}}) + Tags{{0, "EOF"}});
  EXPECT_EQ(drawing.insUnits, 6);
  EXPECT_EQ(drawing.entities.size(), 1u);
  // ElementsAre with one matcher also checks that the stray variables give a single warning and
  // not one each.
  EXPECT_THAT(drawing.warnings, testing::ElementsAre(testing::HasSubstr("line 15: header")));
}

// The name, count and handle right after TABLE describe the table itself and must not become an
// entry. The STYLE table stands between the other two to show that its entries end up neither in
// the layers nor in the linetypes.
TEST(Tables, ReadsLayersAndLinetypesInOrder) {
  dxf::Drawing drawing =
      ReadTags(WholeDrawing(Section("TABLES", {{0, "TABLE"},      {2, "LTYPE"},
                                               {70, "2"},         {0, "LTYPE"},
                                               {2, "CONTINUOUS"}, {70, "0"},
                                               {0, "LTYPE"},      {2, "DASHED"},
                                               {3, "__ __"},      {0, "ENDTAB"},
                                               {0, "TABLE"},      {2, "STYLE"},
                                               {0, "STYLE"},      {2, "NOT-A-LAYER"},
                                               {0, "ENDTAB"},     {0, "TABLE"},
                                               {2, "LAYER"},      {5, "2"},
                                               {0, "LAYER"},      {2, "CLASS"},
                                               {70, "0"},         {62, "1"},
                                               {6, "CONTINUOUS"}, {370, "-3"},
                                               {0, "LAYER"},      {2, "\xD1\xEB\xEE\xE9"},
                                               {70, "4"},         {62, "-3"},
                                               {6, "DASHED"},     {370, "50"},
                                               {0, "ENDTAB"}}),
                            "AC1015", "ANSI_1251"));
  EXPECT_EQ(drawing.linetypes, (std::vector<std::string>{"CONTINUOUS", "DASHED"}));
  ASSERT_EQ(drawing.layers.size(), 2u);
  EXPECT_EQ(drawing.layers[0].name, "CLASS");
  EXPECT_EQ(drawing.layers[0].color, 1);
  EXPECT_EQ(drawing.layers[1].name, "Слой");
  // The sign is kept: in DXF a negative layer colour means that the layer is switched off, with
  // the colour itself being 3.
  EXPECT_EQ(drawing.layers[1].color, -3);
  // Bit 4 marks a locked layer.
  EXPECT_EQ(drawing.layers[1].flags, 4);
  EXPECT_EQ(drawing.layers[1].linetype, "DASHED");
  EXPECT_EQ(drawing.layers[1].lineweight, 50);
}

// Wraps entities in a complete block whose base point is (1, 2). Code 30 is left out, so the z of
// the base has to come out as 0. The layer after ENDBLK belongs to ENDBLK and not to the last
// entity.
Tags Block(const std::string& name, const Tags& entities) {
  return Tags{{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "1"}, {20, "2"}, {3, name}} +
         entities + Tags{{0, "ENDBLK"}, {8, "0"}};
}

// Only the layout blocks are taken out of the block list. A leading asterisk is not enough for
// that, since the anonymous block *D1 stays. Paper-space names can carry a number, as in
// *Paper_Space0, and are still recognised.
TEST(Blocks, KeepsEveryBlockButTheLayoutsWithNestedInserts) {
  dxf::Drawing drawing = ReadTags(WholeDrawing(
      Section("BLOCKS", Block("*Model_Space", {{0, "LINE"}, {5, "A1"}}) +
                            Block("*Paper_Space", {{0, "CIRCLE"}, {0, "CIRCLE"}}) +
                            Block("*Paper_Space0", {{0, "TEXT"}}) +
                            Block("INNER", {{0, "CIRCLE"}, {40, "1"}}) +
                            Block("OUTER", {{0, "INSERT"}, {2, "INNER"}, {0, "3DFACE"}}) +
                            // A block that inserts itself is kept as it is: the reader
                            // follows no references.
                            Block("LOOP", {{0, "INSERT"}, {2, "LOOP"}}) +
                            Block("*D1", {{0, "LINE"}})) +
      Section("ENTITIES", {{0, "POINT"}})));
  std::vector<std::string> names;
  for (const dxf::Block& block : drawing.blocks) names.push_back(block.name);
  EXPECT_EQ(names, (std::vector<std::string>{"INNER", "OUTER", "LOOP", "*D1"}));
  EXPECT_EQ(drawing.blocks[0].base, (dxf::Vec3{1, 2, 0}));
  EXPECT_EQ(dxf::Get<dxf::Insert>(drawing.blocks[1].entities.at(0).data).block, "INNER");
  // The 3DFACE beside the insert is of a kind the reader leaves out, so it is counted below and
  // not stored in the block.
  EXPECT_EQ(drawing.blocks[1].entities.size(), 1u);
  // A model-space block's entities are model space.
  ASSERT_EQ(drawing.entities.size(), 2u);
  // The line from the model-space block comes first because BLOCKS is read before ENTITIES; the
  // point follows it.
  EXPECT_TRUE(std::holds_alternative<dxf::Line>(drawing.entities[0].data));
  // Both circles come from *Paper_Space. The circle in INNER is kept with its block and therefore
  // not counted.
  EXPECT_EQ(drawing.leftOut,
            (std::map<std::string, int>{{"3DFACE", 1}, {"CIRCLE", 2}, {"TEXT", 1}}));
}

// Code 67 decides the space: 1 puts the circle on paper, while 0 on the last point says model
// space outright and keeps it. Only that point and the line remain. Both dimensions are added up
// under one kind, and the map lists the kinds by name, not in file order.
TEST(ModelSpace, PaperSpaceAndUnknownKindsAreCountedByKind) {
  dxf::Drawing drawing = ReadEntities({{0, "LINE"},
                                       {0, "CIRCLE"},
                                       {67, "1"},
                                       {0, "DIMENSION"},
                                       {2, "*D1"},
                                       {10, "0"},
                                       {0, "VIEWPORT"},
                                       {0, "DIMENSION"},
                                       {0, "3DSOLID"},
                                       {1, "opaque"},
                                       {0, "POINT"},
                                       {67, "0"}});
  ASSERT_EQ(drawing.entities.size(), 2u);
  EXPECT_EQ(drawing.leftOut,
            (std::map<std::string, int>{
                {"3DSOLID", 1}, {"CIRCLE", 1}, {"DIMENSION", 2}, {"VIEWPORT", 1}}));
}

// The names of groups are not in the GROUP objects. Dictionary C leads through ACAD_GROUP to
// dictionary D, which pairs PARTS with handle 1A and *A1 with 1b. The second handle is in small
// letters while its group says 1B, and member 31 is also written as 0031, so matching handles as
// text would lose both. The 102 groups repeat owner handles that must not be read as entries or
// members.
Tags GroupObjects() {
  return Section("OBJECTS", {{0, "DICTIONARY"}, {5, "C"},
                             {330, "0"},        {3, "ACAD_GROUP"},
                             {350, "D"},        {0, "DICTIONARY"},
                             {5, "D"},          {102, "{ACAD_REACTORS"},
                             {330, "C"},        {102, "}"},
                             {330, "C"},        {3, "PARTS"},
                             {350, "1A"},       {3, "*A1"},
                             {350, "1b"},       {0, "GROUP"},
                             {5, "1A"},         {102, "{ACAD_REACTORS"},
                             {330, "D"},        {102, "}"},
                             {330, "D"},        {300, "the parts"},
                             {70, "0"},         {71, "1"},
                             {340, "30"},       {340, "0031"},
                             {340, "40"},       {340, "99"},
                             {340, "30"},       {0, "GROUP"},
                             {5, "1B"},         {330, "D"},
                             {300, ""},         {70, "1"},
                             {71, "0"},         {340, "31"},
                             {0, "LAYOUT"},     {5, "50"}});
}

TEST(Groups, MembersAreModelSpacePositionsAndNamesComeFromTheDictionary) {
  dxf::Drawing drawing =
      ReadTags(WholeDrawing(Section("BLOCKS", Block("B", {{0, "LINE"}, {5, "40"}})) +
                            Section("ENTITIES", {{0, "LINE"},
                                                 {5, "2F"},
                                                 {0, "CIRCLE"},
                                                 {5, "30"},
                                                 {0, "CIRCLE"},
                                                 {5, "99"},
                                                 {67, "1"},
                                                 {0, "ARC"},
                                                 {5, "31"}}) +
                            GroupObjects()));
  ASSERT_EQ(drawing.groups.size(), 2u);
  const dxf::Group& parts = drawing.groups[0];
  EXPECT_EQ(parts.name, "PARTS");
  EXPECT_EQ(parts.description, "the parts");
  // Follows code 71 of the group: 1 for PARTS and 0 for *A1.
  EXPECT_TRUE(parts.selectable);
  // 40 is in a block and 99 in paper space: not model space, so dropped; the
  // handles compare as numbers, and the repeated 30 counts once.
  EXPECT_EQ(parts.members, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(drawing.groups[1].name, "*A1");
  EXPECT_FALSE(drawing.groups[1].selectable);
  EXPECT_EQ(drawing.groups[1].members, (std::vector<std::size_t>{2}));
}

// Between sections a missing EOF costs only a warning, and the blank lines at the end are no
// error. A file that stops inside a section is refused instead.
TEST(Leniency, FileEndingAfterItsLastSectionWithoutEofIsReadWithAWarning) {
  std::string text = AsciiDxf(Section("ENTITIES", {{0, "POINT"}})) + "\n\n";
  dxf::Drawing drawing = dxf::ReadBuffer(text, "sloppy.dxf");
  EXPECT_EQ(drawing.entities.size(), 1u);
  EXPECT_THAT(drawing.warnings, testing::ElementsAre("sloppy.dxf: the file ends without EOF"));
}

// The tail could not be read as tags, so the reader has to stop at EOF without looking at what
// follows.
TEST(Leniency, AnythingAfterEofIsIgnored) {
  std::string text = AsciiDxf(Section("ENTITIES", {{0, "POINT"}}) + Tags{{0, "EOF"}}) +
                     "garbage \x01\x02 that is not DXF";
  EXPECT_EQ(dxf::ReadBuffer(text, "t.dxf").entities.size(), 1u);
}

// Only the carriage return may be taken off the end of a line. The space that ends "x " is part of
// the text and has to survive with both line endings.
TEST(Leniency, CrLfFileReadsLikeLf) {
  test_support::Tags tags = WholeDrawing(Section("ENTITIES", {{0, "TEXT"}, {8, "A B"}, {1, "x "}}));
  dxf::Drawing lf = dxf::ReadBuffer(AsciiDxf(tags, "\n"), "lf.dxf");
  dxf::Drawing crlf = dxf::ReadBuffer(AsciiDxf(tags, "\r\n"), "crlf.dxf");
  ASSERT_EQ(crlf.entities.size(), 1u);
  EXPECT_EQ(crlf.entities[0].common.layer, "A B");
  EXPECT_EQ(dxf::Get<dxf::Text>(crlf.entities[0].data).text, "x ");
  EXPECT_EQ(dxf::Get<dxf::Text>(lf.entities[0].data).text, "x ");
}

}  // namespace
