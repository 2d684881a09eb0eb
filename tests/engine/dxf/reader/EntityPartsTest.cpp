// The ENTITIES section read in parts side by side gives what reading it front to back
// gives: the same entities in the same order, the same entities left out, the same
// warnings and the same errors at the same places. Parts are made tiny here, so that
// the cuts fall everywhere: inside sequences, near damage, beyond the section's end.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dxf/DxfReader.h"
#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/reader/EntityParts.h"
#include "engine/dxf/reader/GroupCodes.h"
#include "support/CaseName.h"
#include "support/DxfText.h"

namespace {

using dxf::reader::PartSettings;
using dxf::reader::ValueType;
using test_support::Section;
using test_support::Tags;
using test_support::operator+;

// A name with a number after it. Made by appending: GCC 12 at -O3 warns falsely
// (-Wrestrict) on "x" + std::to_string(n).
std::string Numbered(const char* prefix, long number) {
  return std::string(prefix).append(std::to_string(number));
}

// Codes right-justified to three places and CR LF, as some writers do.
std::string PaddedDxf(const Tags& tags) {
  std::string out;
  for (const auto& [code, value] : tags) {
    std::string number = std::to_string(code);
    out += std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number + "\r\n";
    out += value + "\r\n";
  }
  return out;
}

template <class T>
void Append(std::string& out, T value) {
  char raw[sizeof value];
  std::memcpy(raw, &value, sizeof value);
  out.append(raw, sizeof value);
}

// Binary DXF with two-byte codes; numbers are given as text that parses.
std::string BinaryDxf(const Tags& tags) {
  std::string out("AutoCAD Binary DXF\r\n\x1a\0", 22);
  for (const auto& [code, value] : tags) {
    Append(out, static_cast<std::uint16_t>(code));
    const char* const first = value.data();
    const char* const last = first + value.size();
    switch (dxf::reader::ValueTypeOf(code)) {
      case ValueType::Double: {
        double number = 0;
        std::from_chars(first, last, number);
        Append(out, number);
        break;
      }
      case ValueType::Int16:
      case ValueType::Int32:
      case ValueType::Int64:
      case ValueType::Bool: {
        std::int64_t number = 0;
        std::from_chars(first, last, number);
        const ValueType type = dxf::reader::ValueTypeOf(code);
        if (type == ValueType::Int16) Append(out, static_cast<std::int16_t>(number));
        if (type == ValueType::Int32) Append(out, static_cast<std::int32_t>(number));
        if (type == ValueType::Int64) Append(out, number);
        if (type == ValueType::Bool) Append(out, static_cast<std::uint8_t>(number));
        break;
      }
      case ValueType::Chunk:
      case ValueType::String:
        out += value;
        out += '\0';
        break;
    }
  }
  return out;
}

// A double whose bytes hold two zero bytes and a name: what a scan of binary bytes
// would take for an entity's first tag.
std::string NumberThatLooksLikeATag() {
  const char bytes[8] = {0, 0, 'L', 'I', 'N', 'E', 0, 0x40};
  double value;
  std::memcpy(&value, bytes, sizeof value);
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

Tags Entity(const std::string& kind, int handle, const Tags& own) {
  return Tags{{0, kind}, {5, std::to_string(100 + handle)}, {8, Numbered("L", handle % 3)}} + own;
}

// Every kind of thing a section holds, `units` times over: entities of each common kind,
// sequences (POLYLINE with VERTEX, INSERT with ATTRIB), kinds left out, paper space,
// comments, XDATA and values that look like tags; `lastY` is the y of each polyline's
// last vertex.
Tags ManyEntities(int units, const std::string& lastY = "1") {
  Tags out;
  for (int i = 0; i < units; ++i) {
    const std::string x = std::to_string(i) + ".5", y = std::to_string(i % 7) + ".25";
    out = out + Entity("LINE", 10 * i, {{10, x}, {20, y}, {30, "0"}, {11, y}, {21, x}, {31, "0"}});
    out = out + Entity("ARC", 10 * i + 1, {{10, x}, {20, y}, {40, "2"}, {50, "10"}, {51, "80"}});
    out = out + Entity("TEXT", 10 * i + 2, {{10, x}, {20, y}, {40, "2.5"}, {1, "0"}});
    out = out + Entity("TEXT", 10 * i + 3, {{10, x}, {20, y}, {40, "1"}, {1, "LINE"}});
    out = out + Entity("LWPOLYLINE", 10 * i + 4,
                       {{90, "3"},
                        {70, "1"},
                        {10, x},
                        {20, y},
                        {10, y},
                        {20, x},
                        {42, "0.5"},
                        {10, "0"},
                        {20, lastY}});
    out = out + Entity("POLYLINE", 10 * i + 5, {{66, "1"}, {70, "0"}});
    for (int v = 0; v < 3; ++v)
      out = out + Tags{{0, "VERTEX"}, {8, "0"}, {10, std::to_string(v)}, {20, x}};
    out = out + Tags{{0, "SEQEND"}, {8, "0"}};
    out = out + Entity("INSERT", 10 * i + 6, {{66, "1"}, {2, "B"}, {10, x}, {20, y}});
    out = out + Tags{{0, "ATTRIB"},         {8, "0"},   {10, x},  {20, y}, {40, "1"},
                     {1, Numbered("v", i)}, {2, "TAG"}, {70, "0"}};
    out = out + Tags{{0, "SEQEND"}, {8, "0"}};
    out = out + Entity("3DFACE", 10 * i + 7, {{10, x}, {20, y}});
    out = out + Entity("CIRCLE", 10 * i + 8, {{67, "1"}, {10, x}, {20, y}, {40, "1"}});
    out = out + Tags{{999, "a comment"}};
    out = out + Entity("CIRCLE", 10 * i + 9,
                       {{10, x}, {20, y}, {40, "3"}, {1001, "APP"}, {1000, "ENDSEC"}});
  }
  return out;
}

Tags Block(const std::string& name, const Tags& entities) {
  return Tags{{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}} + entities +
         Tags{{0, "ENDBLK"}, {8, "0"}};
}

// The header and the block the entities insert.
Tags Header(const std::string& version, const Tags& moreBlocks = {}) {
  return Section("HEADER", {{9, "$ACADVER"}, {1, version}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1252"}}) +
         Section("BLOCKS", Block("B", Entity("LINE", 2000, {{10, "1"}, {20, "2"}})) + moreBlocks);
}

Tags Objects() {
  Tags out;
  for (int i = 0; i < 40; ++i)
    out = out + Tags{{0, "DICTIONARY"}, {5, Numbered("F", i)}, {3, "NAME"}, {350, "1"}};
  return Section("OBJECTS", out);
}

// Whether the section is read in parts: always, never (it is read again front to back),
// or depending on where the cuts fall.
enum class Path { Parts, FrontToBack, Either };

struct PartCase {
  const char* name;
  Tags drawing;
  bool textOnly = false;  // holds what binary cannot (a value that is no number)
  Path path = Path::Parts;
};

std::vector<PartCase> Cases() {
  const Tags entities = Section("ENTITIES", ManyEntities(12));
  const Tags fewer = ManyEntities(6);
  Tags badNumber = fewer + Entity("LINE", 900, {{10, "1..5"}}) + fewer;
  Tags badText = fewer + Entity("TEXT", 900, {{10, "1"}, {1, "caf\xE9"}}) + fewer;
  const Tags modelSpaceBlock = Block("*Model_Space", Entity("LINE", 1000, {{10, "1"}, {20, "2"}}));
  return {
      {"Plain", Header("AC1015") + entities + Tags{{0, "EOF"}}},
      {"ObjectsAfter", Header("AC1015") + entities + Objects() + Tags{{0, "EOF"}}},
      {"ModelSpaceBlockFirst", Header("AC1015", modelSpaceBlock) + entities + Tags{{0, "EOF"}}},
      {"NoEof", Header("AC1015") + entities},
      {"Utf8", Header("AC1021") + entities + Tags{{0, "EOF"}}},
      {"WithoutHeader", Section("BLOCKS", Block("B", {})) + entities + Tags{{0, "EOF"}}},
      {"TagOutsideSectionsAfter",
       Header("AC1015") + entities + Entity("LINE", 1, {}) + Tags{{0, "EOF"}}},
      {"BadNumberInALaterPart",
       Header("AC1015") + Section("ENTITIES", badNumber) + Tags{{0, "EOF"}}, true,
       Path::FrontToBack},
      {"EndOfBlockInALaterPart",
       Header("AC1015") + Section("ENTITIES", fewer + Tags{{0, "ENDBLK"}} + fewer) +
           Tags{{0, "EOF"}},
       false, Path::FrontToBack},
      {"InvalidTextInALaterPart",
       Header("AC1021") + Section("ENTITIES", badText) + Tags{{0, "EOF"}}, false,
       Path::FrontToBack},
      {"EndsInsideTheSection",
       Header("AC1015") + Tags{{0, "SECTION"}, {2, "ENTITIES"}} + fewer + fewer, false,
       Path::FrontToBack},
      // In binary, a scan may cut before such a number: the part before then runs past
      // the cut, and the section is read front to back.
      {"NumbersThatLookLikeTags",
       Header("AC1015") + Section("ENTITIES", ManyEntities(12, NumberThatLooksLikeATag())) +
           Tags{{0, "EOF"}},
       false, Path::Either},
  };
}

// Everything a reading gives, as text: the drawing as written back, what was left out,
// the warnings; or the error.
std::string Outcome(const std::string& bytes) {
  try {
    const dxf::Drawing drawing = dxf::ReadBuffer(bytes, "t.dxf");
    std::string out = dxf::WriteString(drawing);
    out += "\nentities:";
    // Appended piece by piece, for the same false warning as above.
    for (const dxf::Entity& entity : drawing.entities)
      out.append(" ")
          .append(entity.common.handle.str())
          .append("/")
          .append(entity.common.layer.str());
    out += "\nleft out:";
    for (const auto& [kind, count] : drawing.leftOut)
      out.append(" ").append(kind).append("=").append(std::to_string(count));
    out += "\nwarnings:";
    for (const std::string& warning : drawing.warnings) out.append("\n").append(warning);
    return out;
  } catch (const dxf::ReadError& error) {
    return std::string("error: ") + error.what();
  }
}

// Reads with the section cut into at most `parts` parts however small, then as ever.
class InParts {
 public:
  explicit InParts(unsigned parts) : saved_(Copy(PartSettings())) {
    PartSettings().smallestSection = 0;
    PartSettings().smallestPart = 0;
    PartSettings().parts = parts;
  }
  ~InParts() {
    PartSettings().smallestSection = saved_.smallestSection;
    PartSettings().smallestPart = saved_.smallestPart;
    PartSettings().parts = saved_.parts;
  }
  InParts(const InParts&) = delete;
  InParts& operator=(const InParts&) = delete;

 private:
  struct Saved {
    std::uint64_t smallestSection, smallestPart;
    unsigned parts;
  };
  static Saved Copy(const dxf::reader::EntityPartSettings& s) {
    return {s.smallestSection, s.smallestPart, s.parts};
  }
  Saved saved_;
};

class EntityParts : public testing::TestWithParam<PartCase> {};

TEST_P(EntityParts, GiveWhatReadingFrontToBackGives) {
  const PartCase& c = GetParam();
  std::vector<std::pair<const char*, std::string>> forms{
      {"text", test_support::AsciiDxf(c.drawing)}, {"padded CR LF", PaddedDxf(c.drawing)}};
  if (!c.textOnly) forms.emplace_back("binary", BinaryDxf(c.drawing));
  for (const auto& [form, bytes] : forms) {
    const std::string expected = Outcome(bytes);
    for (unsigned parts : {2u, 3u, 5u, 16u, 200u}) {
      SCOPED_TRACE(std::string(form) + ", " + std::to_string(parts) + " parts");
      const unsigned before = PartSettings().sectionsRead;
      std::string got;
      {
        InParts inParts(parts);
        got = Outcome(bytes);
      }
      EXPECT_EQ(got, expected);
      if (c.path != Path::Either) {
        EXPECT_EQ(PartSettings().sectionsRead != before, c.path == Path::Parts);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, EntityParts, testing::ValuesIn(Cases()), test_support::ByName{});

// A text value "0" before a line of capitals looks like an entity's first tag to a scan of
// the lines; in a damaged file it is none, and the error is the one of a front-to-back
// reading.
TEST(EntityPartsOfDamagedText, ReportTheDamageAsEver) {
  const Tags fewer = ManyEntities(8);
  std::string bytes =
      test_support::AsciiDxf(Header("AC1015") + Section("ENTITIES", fewer) + Tags{{0, "EOF"}});
  const std::string marker = "1\nLINE\n";
  const std::size_t at = bytes.find(marker, bytes.size() / 2);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, marker.size(), "1\n0\nLINE\n");
  const std::string expected = Outcome(bytes);
  ASSERT_NE(expected.find("error: t.dxf: line "), std::string::npos) << expected;
  for (unsigned parts : {2u, 7u, 200u}) {
    InParts inParts(parts);
    EXPECT_EQ(Outcome(bytes), expected) << parts << " parts";
  }
}

}  // namespace
