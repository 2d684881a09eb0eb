// Damaged and foreign input: one clear error naming the file and the place.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>

#include "support/DxfText.h"
#include "support/TempFolder.h"

namespace {

using test_support::AsciiDxf;
using test_support::Section;
using test_support::Tags;
using test_support::operator+;

struct BadCase {
  const char* name;
  // A std::string built with an explicit length keeps zero bytes, which the DWG and binary cases
  // contain.
  std::string bytes;
  // The whole text of the error, compared exactly, so a change of wording in the reader has to be
  // made here too.
  std::string message;
  // GoogleTest finds this by argument-dependent lookup and prints the short name where it would
  // otherwise dump the raw contents of the struct.
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class BadInput : public testing::TestWithParam<BadCase> {};

// FAIL returns from the test, so input that is read without complaint fails here. Only ReadError
// is caught; an exception of another type reaches GoogleTest and fails the case as well.
TEST_P(BadInput, IsOneErrorWithItsPlace) {
  try {
    dxf::ReadBuffer(GetParam().bytes, "bad.dxf");
    FAIL() << "read without error";
  } catch (const dxf::ReadError& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

std::string Entities(const Tags& tags) {
  return AsciiDxf(Tags{{0, "SECTION"}, {2, "ENTITIES"}} + tags);
}

// The explicit length of 22 keeps the closing zero byte of the sentinel, so afterSentinel begins
// at byte offset 22.
std::string Binary(const std::string& afterSentinel) {
  return std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + afterSentinel;
}

// Copies the eight bytes in the byte order of the host, which is the little-endian order of binary
// DXF only on a little-endian machine.
std::string Double(double value) {
  char raw[8];
  std::memcpy(raw, &value, 8);
  return std::string(raw, 8);
}

// Two-byte group code 0, "SECTION", 2, "ENTITIES", 0, "LINE": 28 bytes.
const std::string kBinaryLine = std::string("\0\0SECTION\0\2\0ENTITIES\0\0\0LINE\0", 28);

INSTANTIATE_TEST_SUITE_P(
    Table, BadInput,
    testing::Values(
        BadCase{"Empty", "", "bad.dxf: the file is empty"},
        BadCase{"OnlyBlankLines", "\n  \n", "bad.dxf: line 2: the file holds no DXF data"},
        BadCase{"NotDxf", "\x89PNG\r\n\x1a\n",
                "bad.dxf: line 1: not a DXF file: the first line is not a group code but "
                "'\\x89PNG'"},
        BadCase{"Dwg", std::string("AC1015\0\0\0\x01\n", 11),
                "bad.dxf: line 1: this is a DWG drawing, not DXF"},
        BadCase{"CodeNotANumber", "0\nSECTION\n2\nENTITIES\nLINE\n8\n",
                "bad.dxf: line 5: group code is not a number: 'LINE'"},
        BadCase{"CodeOutOfRange", "0\nSECTION\n5000\nx\n",
                "bad.dxf: line 3: group code 5000 is out of range"},
        BadCase{"BlankLineInside", "0\nSECTION\n\n2\nENTITIES\n",
                "bad.dxf: line 3: empty line where a group code is expected"},
        BadCase{"NoValueAtTheEnd", "0\nSECTION\n2",
                "bad.dxf: line 3: file ends after group code 2 (no value)"},
        BadCase{"TruncatedSection", Entities({{0, "LINE"}, {10, "1"}}),
                "bad.dxf: line 8: file ends inside the ENTITIES section (no ENDSEC)"},
        BadCase{"ValueNotANumber", Entities({{0, "LINE"}, {10, "abc"}, {0, "ENDSEC"}}),
                "bad.dxf: line 8: expected a number for group code 10, found 'abc'"},
        BadCase{"ValueNotFinite", Entities({{0, "CIRCLE"}, {40, "nan"}, {0, "ENDSEC"}}),
                "bad.dxf: line 8: group code 40 holds a number that is not finite"},
        BadCase{"IntegerNotWhole", Entities({{0, "LINE"}, {62, "1.5"}, {0, "ENDSEC"}}),
                "bad.dxf: line 8: expected an integer for group code 62, found '1.5'"},
        BadCase{"SectionWithoutEndsec",
                Entities({{0, "LINE"}, {0, "SECTION"}, {2, "OBJECTS"}, {0, "ENDSEC"}}),
                "bad.dxf: line 7: the ENTITIES section has no ENDSEC before SECTION"},
        BadCase{"EofInsideASection", Entities({{0, "LINE"}, {0, "EOF"}}),
                "bad.dxf: line 7: the ENTITIES section has no ENDSEC before EOF"},
        BadCase{"BlockWithoutEndblk",
                AsciiDxf(Section("BLOCKS", {{0, "BLOCK"}, {2, "B"}, {0, "LINE"}})),
                "bad.dxf: line 11: block B has no ENDBLK before ENDSEC"},
        BadCase{
            "BlockInsideABlock",
            AsciiDxf(Section(
                "BLOCKS",
                {{0, "BLOCK"}, {2, "A"}, {0, "BLOCK"}, {2, "B"}, {0, "ENDBLK"}, {0, "ENDBLK"}})),
            "bad.dxf: line 9: block A has no ENDBLK before BLOCK"},
        BadCase{"EndblkOutsideABlock", Entities({{0, "LINE"}, {0, "ENDBLK"}, {0, "ENDSEC"}}),
                "bad.dxf: line 7: ENDBLK without its opening"},
        BadCase{"TableWithoutEndtab",
                AsciiDxf(Section("TABLES", {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "0"}})),
                "bad.dxf: line 13: the LAYER table has no ENDTAB before ENDSEC"},
        BadCase{"EntityOutsideASection", "0\nLINE\n8\n0\n",
                "bad.dxf: line 1: expected SECTION or EOF, found group code 0 'LINE'"},
        BadCase{"SectionWithoutName", "0\nSECTION\n0\nENDSEC\n",
                "bad.dxf: line 3: SECTION without its name (group code 2)"},
        BadCase{"UnknownHatchEdge",
                Entities({{0, "HATCH"}, {91, "1"}, {92, "1"}, {93, "1"}, {72, "9"}}),
                "bad.dxf: line 14: unknown hatch boundary edge type 9"},
        BadCase{"BinaryGarbage", Binary("\xFF\xFF\xFF\xFF\xFF\xFF"),
                "bad.dxf: byte offset 22: group code 65535 is out of range"},
        BadCase{"BinaryUnterminatedString", Binary(std::string("\0\0SECT", 6)),
                "bad.dxf: byte offset 24: file ends inside the value of group code 0"},
        BadCase{"BinaryTruncatedNumber", Binary(kBinaryLine + std::string("\x0A\0\1\2\3", 5)),
                "bad.dxf: byte offset 52: file ends inside the value of group code 10"},
        BadCase{"BinaryNotFinite",
                Binary(kBinaryLine + std::string("\x0A\0", 2) +
                       Double(std::numeric_limits<double>::infinity())),
                "bad.dxf: byte offset 52: group code 10 holds a number that is not finite"},
        BadCase{"BinaryTruncatedSection", Binary(kBinaryLine),
                "bad.dxf: byte offset 50: file ends inside the ENTITIES section (no ENDSEC)"}),
    [](const testing::TestParamInfo<BadCase>& info) { return info.param.name; });

class UnreadableFile : public testing::Test {
 protected:
  test_support::TempFolder folder_;

  // Success gives a text that matches no expected message, so a file that is read by mistake fails
  // the comparison and shows why.
  static std::string MessageOf(const std::filesystem::path& path) {
    try {
      dxf::ReadFile(path.string());
    } catch (const dxf::ReadError& error) {
      return error.what();
    }
    return "read without error";
  }
};

TEST_F(UnreadableFile, MissingFile) {
  auto path = folder_ / "missing.dxf";
  EXPECT_EQ(MessageOf(path), path.string() + ": cannot open: No such file or directory");
}

TEST_F(UnreadableFile, Folder) {
  EXPECT_EQ(MessageOf(folder_.Path()), folder_.Path().string() + ": cannot open: Is a directory");
}

// This device delivers zero bytes without end, so the reader has to refuse it by its file type and
// not by trying to read it whole.
TEST_F(UnreadableFile, Device) {
  EXPECT_EQ(MessageOf("/dev/zero"), "/dev/zero: cannot open: not a regular file");
}

TEST_F(UnreadableFile, NoPermission) {
  // Permission bits do not stop root from opening the file, so the expected error would not
  // appear.
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  auto path = folder_ / "locked.dxf";
  // The temporary stream is closed at the end of this statement, so the contents are on disk
  // before the permissions are taken away.
  std::ofstream(path) << "0\nEOF\n";
  ::chmod(path.c_str(), 0);
  EXPECT_EQ(MessageOf(path), path.string() + ": cannot open: Permission denied");
}

TEST_F(UnreadableFile, EmptyFile) {
  auto path = folder_ / "empty.dxf";
  // Creates a file of zero bytes. The braces matter: with parentheses the statement would declare
  // a new variable called path.
  std::ofstream{path};
  EXPECT_EQ(MessageOf(path), path.string() + ": the file is empty");
}

}  // namespace
