// Strings become one-line DXF values: nothing in a text may end its line early (the rest
// would be read as group codes), and what readers decode in a value must come back as
// the text that was written.

#include <gtest/gtest.h>

#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/TextValues.h"
#include "support/CaseName.h"
#include "support/WriterTestSupport.h"

namespace test_support {
namespace {

using dxf::writer::MTextChunks;
using dxf::writer::TextValue;

struct ValueCase {
  const char* name;
  const char* input;
  const char* expected;
};

class TextValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(TextValueTest, IsOneLineWithCodesEscaped) {
  EXPECT_EQ(TextValue(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextValueTest,
    testing::Values(ValueCase{"Plain", "plain µ text", "plain µ text"},
                    ValueCase{"LineEnds", "a\r\nb\nc\rd", "a b c d"},
                    ValueCase{"Controls", "tab\tkept, bell\a gone", "tab\tkept, bell  gone"},
                    ValueCase{"Percent", "100% sure", "100% sure"},
                    ValueCase{"PercentCode", "%%d is not a degree", "%%%%%%d is not a degree"},
                    ValueCase{"Percents", "%%%", "%%%%%%%%%"},
                    ValueCase{"UnicodeEscape", "C:\\U+0041", "C:\\U+005CU+0041"},
                    ValueCase{"MultibyteEscape", "\\M+1A2B3", "\\U+005CM+1A2B3"},
                    ValueCase{"Backslash", "back\\slash", "back\\slash"}),
    test_support::ByName());

TEST(MTextChunks, LineBreaksBecomeParagraphsAndTabsCarets) {
  EXPECT_EQ(MTextChunks("one\r\ntwo\nthree\tend"),
            std::vector<std::string>{"one\\Ptwo\\Pthree^Iend"});
  EXPECT_EQ(MTextChunks(""), std::vector<std::string>{""});
}

// A reader may decode each piece alone; a piece must not end inside a character or an
// escape, and all pieces together are the text.
TEST(MTextChunks, PiecesEndOnCharacterAndEscapeBoundaries) {
  const std::string units[] = {"ä", "€", "𝄞", "\\U+00E9", "\\\\", "^I", "\\P", "x"};
  std::string text;
  for (int i = 0; i < 400; ++i) text += units[i % 8];
  std::vector<std::string> chunks = MTextChunks(text, 250);
  ASSERT_GT(chunks.size(), 1u);
  std::string joined;
  for (const std::string& chunk : chunks) {
    EXPECT_LE(chunk.size(), 250u);
    EXPECT_TRUE(dxf::writer::IsValidUtf8(chunk));
    // Ends after a whole unit: never on a lone backslash or caret.
    std::size_t trailing = chunk.size() - chunk.find_last_not_of('\\') - 1;
    EXPECT_EQ(trailing % 2, 0u) << chunk;
    EXPECT_NE(chunk.back(), '^');
    joined += chunk;
  }
  EXPECT_EQ(joined, text);
  // Every piece but the last is filled as far as the next unit allows.
  for (std::size_t i = 0; i + 1 < chunks.size(); ++i) EXPECT_GE(chunks[i].size(), 250u - 7u);
}

// A value that tries to end its line and start an entity of its own stays a value,
// wherever it sits.
TEST(TextValues, LineBreaksCannotInjectGroupCodes) {
  const std::string attack = "R1\n  0\nLINE\n  8\nEVIL\n  0\nEOF";
  dxf::Drawing drawing;
  dxf::Entity text = MakeEntity(MakeText(attack, {0, 0, 0}));
  text.common.xdata = {{"KTConnFeatureDef", {{1000, attack}}}};
  dxf::MText mtext;
  mtext.rawText = attack;
  drawing.entities = {text, MakeEntity(mtext)};
  drawing.customProperties = {{"LabelText", attack}, {attack, "tag"}};
  TempFolder folder;
  EzdxfDump dump = WriteAndDump(drawing, folder);
  ASSERT_EZDXF_ACCEPTS(dump);
  const nlohmann::json& entities = dump.json["entities"];
  ASSERT_EQ(entities.size(), 2u);
  const std::string flat = "R1   0 LINE   8 EVIL   0 EOF";
  EXPECT_EQ(entities[0]["geometry"]["text"], flat);
  EXPECT_EQ(entities[0]["xdata"]["KTConnFeatureDef"][0][1], flat);
  EXPECT_EQ(entities[1]["geometry"]["text"], "R1\\P  0\\PLINE\\P  8\\PEVIL\\P  0\\PEOF");
  EXPECT_EQ(dump.json["custom"],
            nlohmann::json::parse("[[\"LabelText\",\"" + flat + "\"],[\"" + flat + "\",\"tag\"]]"));
}

TEST(TextValues, LongMTextComesBackWhole) {
  std::string raw;
  for (int i = 0; i < 120; ++i) raw += "Größe " + std::to_string(i) + " \\P";
  dxf::MText mtext;
  mtext.rawText = raw;
  dxf::Drawing drawing;
  drawing.entities = {MakeEntity(mtext)};
  TempFolder folder;
  EzdxfDump dump = WriteAndDump(drawing, folder);
  ASSERT_EZDXF_ACCEPTS(dump);
  EXPECT_EQ(dump.json["entities"][0]["geometry"]["text"], raw);
}

}  // namespace
}  // namespace test_support
