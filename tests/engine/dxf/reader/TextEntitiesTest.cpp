// TEXT, ATTDEF and MTEXT.

#include <gtest/gtest.h>

#include "support/DxfText.h"

namespace {

using test_support::ReadEntities;
using test_support::ReadTags;
using test_support::Section;
using test_support::Tags;
using test_support::operator+;
using test_support::WholeDrawing;

// Feeds lists of group code and value pairs for text entities through the reader and checks the
// fields of the drawing that comes back. Only serves the tests that expect a single top-level
// entity and hands out its data as the type asked for; entities inside a block are reached through
// the drawing. The order of the pairs matters: behind a marker such as code 101 the same codes
// mean something else, and several tests repeat codes there to show that the earlier values stay.
template <class T>
T Only(const dxf::Drawing& drawing) {
  // Not ASSERT, which returns without a value and so cannot be used in a function that returns T.
  // With no entity at all, at(0) throws and gtest reports a failure.
  EXPECT_EQ(drawing.entities.size(), 1u);
  // Returned by value, so the result outlives the temporary drawing that callers pass in.
  return dxf::Get<T>(drawing.entities.at(0).data);
}

TEST(TextEntities, TextWithItsPlacementAndDecodedText) {
  auto text = Only<dxf::Text>(ReadEntities({{0, "TEXT"},
                                            {10, "1"},
                                            {20, "2"},
                                            {40, "2.5"},
                                            {1, "\xC4\xE0 %%d \\U+65E5"},
                                            {50, "30"},
                                            {41, "0.8"},
                                            {51, "15"},
                                            {7, "ROMANS"},
                                            {72, "0"},
                                            {11, "1"},
                                            {21, "2"},
                                            {100, "AcDbText"},
                                            {73, "0"}},
                                           "AC1015", "ANSI_1251"));
  EXPECT_EQ(text.insert, (dxf::Vec3{1, 2, 0}));
  EXPECT_EQ(text.height, 2.5);
  // Three notations in one value: the bytes \xC4\xE0 are Да in ANSI_1251, %%d is the degree sign,
  // and \U+65E5 brings in a character the code page does not have.
  EXPECT_EQ(text.text, "Да ° 日");
  EXPECT_EQ(text.rotation, 30);
  EXPECT_EQ(text.widthFactor, 0.8);
  EXPECT_EQ(text.oblique, 15);
  EXPECT_EQ(text.style, "ROMANS");
  // TEXT and ATTDEF share the type dxf::Text; these flags tell them apart.
  EXPECT_FALSE(text.isAttribute || text.isAttributeDefinition);
  // Left-aligned text: the second point only repeats the first.
  EXPECT_FALSE(text.align.has_value());
}

TEST(TextEntities, JustifiedTextKeepsItsAlignmentPoint) {
  auto text = Only<dxf::Text>(
      ReadEntities({{0, "TEXT"}, {1, "MID"}, {72, "1"}, {11, "4"}, {21, "5"}, {73, "2"}}));
  EXPECT_EQ(text.halign, 1);
  EXPECT_EQ(text.valign, 2);
  // With 72 and 73 not zero, 11 and 21 are the point the text is aligned to. The assertion guards
  // the dereference below, which is undefined on an empty optional.
  ASSERT_TRUE(text.align.has_value());
  EXPECT_EQ(*text.align, (dxf::Vec3{4, 5, 0}));
}

TEST(TextEntities, AttdefInABlockWithTagPromptAndVerticalAlignmentIn74) {
  // Code 2 names the block after BLOCK but the tag after ATTDEF. An ATTDEF has its vertical
  // alignment in 74, where TEXT has it in 73; the 20 in 73 would show up if the two were mixed up.
  dxf::Drawing drawing = ReadTags(WholeDrawing(Section("BLOCKS", {{0, "BLOCK"},
                                                                  {2, "B"},
                                                                  {10, "0"},
                                                                  {20, "0"},
                                                                  {0, "ATTDEF"},
                                                                  {10, "1"},
                                                                  {40, "0.5"},
                                                                  {1, "default"},
                                                                  {100, "AcDbAttributeDefinition"},
                                                                  {3, "Name?"},
                                                                  {2, "NAME"},
                                                                  {70, "9"},
                                                                  {73, "20"},
                                                                  {74, "3"},
                                                                  {0, "ENDBLK"}})));
  ASSERT_EQ(drawing.blocks.size(), 1u);
  ASSERT_EQ(drawing.blocks[0].entities.size(), 1u);
  auto attdef = dxf::Get<dxf::Text>(drawing.blocks[0].entities[0].data);
  EXPECT_TRUE(attdef.isAttributeDefinition);
  EXPECT_EQ(attdef.tag, "NAME");
  EXPECT_EQ(attdef.prompt, "Name?");
  EXPECT_EQ(attdef.text, "default");
  // 70 is 9, that is 8 + 1, and 1 is the invisible bit: comparing the whole value with 1 would
  // miss it.
  EXPECT_TRUE(attdef.invisible);
  EXPECT_EQ(attdef.valign, 3);
}

// ATTRIB and ATTDEF of R2018 may carry an embedded MTEXT (101) and an
// AcDbXrecord part that repeat 10, 40, 70, 2 with other meanings.
TEST(TextEntities, AttributePartsThatRepeatCodesDoNotOverwriteIt) {
  dxf::Drawing drawing = ReadEntities({{0, "INSERT"},
                                       {2, "B"},
                                       {66, "1"},
                                       {0, "ATTRIB"},
                                       {10, "1"},
                                       {20, "1"},
                                       {40, "2"},
                                       {1, "value"},
                                       {2, "TAG"},
                                       {70, "0"},
                                       {101, "Embedded Object"},
                                       {10, "50"},
                                       {40, "50"},
                                       {1, "embedded"},
                                       {1001, "APP"},
                                       {1000, "kept"},
                                       {0, "SEQEND"}});
  // ATTRIB and SEQEND do not become entities of their own: the attribute is folded into the INSERT
  // before it, so the drawing holds one entity.
  auto insert = Only<dxf::Insert>(drawing);
  ASSERT_EQ(insert.attributes.size(), 1u);
  EXPECT_EQ(insert.attributes[0].insert, (dxf::Vec3{1, 1, 0}));
  EXPECT_EQ(insert.attributes[0].height, 2);
  EXPECT_EQ(insert.attributes[0].text, "value");
  // attributeCommon is indexed like attributes. The xdata from 1001 on belongs to the attribute
  // again, so skipping the embedded object must end there.
  ASSERT_EQ(insert.attributeCommon[0].xdata.size(), 1u);

  // Codes after the AcDbXrecord marker are not the definition's, while those after
  // AcDbAttributeDefinition in the block test are. If they were read, 70 would clear the invisible
  // bit, 10 would set x to 99 and 2 would change the tag.
  auto attdef = Only<dxf::Text>(ReadEntities({{0, "ATTDEF"},
                                              {10, "3"},
                                              {40, "1"},
                                              {1, "d"},
                                              {2, "T"},
                                              {70, "1"},
                                              {100, "AcDbXrecord"},
                                              {280, "1"},
                                              {70, "0"},
                                              {10, "99"},
                                              {40, "99"},
                                              {2, "WRONG"}}));
  EXPECT_EQ(attdef.insert.x, 3);
  EXPECT_EQ(attdef.tag, "T");
  EXPECT_TRUE(attdef.invisible);
}

TEST(TextEntities, MTextWithPlacementAndBothForms) {
  // Some codes differ from TEXT: 41 is the reference width, not a width factor, and 11 and 21 give
  // the direction of the x axis, not an alignment point.
  auto mtext = Only<dxf::MText>(ReadEntities({{0, "MTEXT"},
                                              {10, "3"},
                                              {20, "4"},
                                              {40, "1.5"},
                                              {41, "20"},
                                              {71, "5"},
                                              {72, "1"},
                                              {44, "1.2"},
                                              {7, "Standard"},
                                              {11, "0"},
                                              {21, "1"},
                                              {1, "{\\fArial|b1;Bold}\\Pline 2 %%d"}}));
  EXPECT_EQ(mtext.insert, (dxf::Vec3{3, 4, 0}));
  EXPECT_EQ(mtext.height, 1.5);
  EXPECT_EQ(mtext.referenceWidth, 20);
  EXPECT_EQ(mtext.attachment, 5);
  EXPECT_EQ(mtext.lineSpacingFactor, 1.2);
  EXPECT_EQ(mtext.style, "Standard");
  ASSERT_TRUE(mtext.xDirection.has_value());
  EXPECT_EQ(*mtext.xDirection, (dxf::Vec3{0, 1, 0}));
  EXPECT_EQ(mtext.rawText, "{\\fArial|b1;Bold}\\Pline 2 %%d");
  // The braces and the font code up to its semicolon are dropped, \P becomes \r\n and %%d the
  // degree sign; rawText keeps them all.
  EXPECT_EQ(mtext.plainText, "Bold\r\nline 2 °");
}

// A chunk may end inside a UTF-8 character or a \U+ escape: chunks are joined
// before they are decoded.
TEST(TextEntities, MTextChunksAreJoinedBeforeDecoding) {
  std::string word = "Größe";  // "ö" is two bytes
  // The first chunk ends after the first byte of ö. The second ends in \U+04, which the 14 of the
  // last chunk completes to \U+0414, Д.
  auto mtext = Only<dxf::MText>(ReadEntities(
      {{0, "MTEXT"}, {3, word.substr(0, 3)}, {3, word.substr(3) + "\\U+04"}, {1, "14!"}}, "AC1021",
      ""));
  // Raw means that formatting codes are kept; bytes and \U+ escapes are decoded here as well.
  EXPECT_EQ(mtext.rawText, "GrößeД!");
  EXPECT_EQ(mtext.plainText, "GrößeД!");
}

TEST(TextEntities, MTextColumnsAfterAnEmbeddedObjectDoNotMoveIt) {
  auto mtext = Only<dxf::MText>(ReadEntities({{0, "MTEXT"},
                                              {10, "1"},
                                              {40, "2"},
                                              {1, "t"},
                                              {101, "Embedded Object"},
                                              {70, "1"},
                                              {10, "77"},
                                              {40, "77"}}));
  // Taken as the entity's own, the 10 and 40 behind code 101 would make both values 77.
  EXPECT_EQ(mtext.insert.x, 1);
  EXPECT_EQ(mtext.height, 2);
}

}  // namespace
