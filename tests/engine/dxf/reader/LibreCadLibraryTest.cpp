// Real drawings written by other programs: the LibreCAD parts library
// (Debian librecad-data). Every one reads, and a sample reads as ezdxf reads it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/DxfText.h"
#include "support/Ezdxf.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kLibrary = "/usr/share/librecad/library";

std::vector<fs::path> LibraryDrawings() {
  std::vector<fs::path> found;
  if (!fs::is_directory(kLibrary)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(kLibrary)) {
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    if (entry.is_regular_file() && extension == ".dxf") found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The kind name of what the model holds, as ezdxf names it.
std::string KindOf(const dxf::EntityData& data) {
  return dxf::Visit(
      [](const auto& d) -> std::string {
        using T = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<T, dxf::Line>) return "LINE";
        if constexpr (std::is_same_v<T, dxf::Point>) return "POINT";
        if constexpr (std::is_same_v<T, dxf::Text>)
          return d.isAttributeDefinition ? "ATTDEF" : "TEXT";
        if constexpr (std::is_same_v<T, dxf::MText>) return "MTEXT";
        if constexpr (std::is_same_v<T, dxf::Arc>) return "ARC";
        if constexpr (std::is_same_v<T, dxf::Circle>) return "CIRCLE";
        if constexpr (std::is_same_v<T, dxf::Ellipse>) return "ELLIPSE";
        if constexpr (std::is_same_v<T, dxf::Polyline>)
          return d.fromPolylineEntity ? "POLYLINE" : "LWPOLYLINE";
        if constexpr (std::is_same_v<T, dxf::Spline>) return "SPLINE";
        if constexpr (std::is_same_v<T, dxf::Solid>) return d.trace ? "TRACE" : "SOLID";
        if constexpr (std::is_same_v<T, dxf::Hatch>) return "HATCH";
        if constexpr (std::is_same_v<T, dxf::Insert>) return "INSERT";
      },
      data);
}

TEST(LibreCadLibrary, EveryDrawingReads) {
  std::vector<fs::path> drawings = LibraryDrawings();
  if (drawings.empty()) GTEST_SKIP() << "librecad-data is not installed";
  std::size_t entities = 0;
  std::vector<std::string> failures;
  for (const fs::path& path : drawings) {
    try {
      entities += dxf::ReadFile(path.string()).entities.size();
    } catch (const dxf::ReadError& error) {
      failures.push_back(error.what());
    }
  }
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << drawings.size()
                                << " failed, first: " << failures.front();
  EXPECT_GT(entities, drawings.size());
}

// For each file: the kind and layer of every model-space entity, in order, of
// the kinds the model takes. \U+ escapes in layer names are resolved here too,
// which this ezdxf does not do for R2007 and later.
constexpr const char* kEzdxfScript = R"py(
import re, sys, ezdxf
TAKEN = {"LINE", "POINT", "TEXT", "ATTDEF", "MTEXT", "ARC", "CIRCLE", "ELLIPSE",
         "LWPOLYLINE", "POLYLINE", "SPLINE", "SOLID", "TRACE", "HATCH", "INSERT"}
def unescape(s):
    return re.sub(r"\\[Uu]\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), s)
for path in sys.argv[1:]:
    try:
        doc = ezdxf.readfile(path)
    except Exception as error:
        print(path + "\tERROR " + type(error).__name__)
        continue
    items = []
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind not in TAKEN or (kind == "POLYLINE" and not e.is_2d_polyline):
            continue
        items.append(kind + "@" + unescape(e.dxf.layer))
    sys.stdout.buffer.write((path + "\t" + "|".join(items) + "\n").encode("utf-8"))
)py";

std::string OursFor(const fs::path& path) {
  std::string line;
  for (const dxf::Entity& entity : dxf::ReadFile(path.string()).entities) {
    if (!line.empty()) line += "|";
    line += KindOf(entity.data) + "@" + entity.common.layer;
  }
  return line;
}

// Evenly spread over the library, and the first drawing with each of the
// rarer kinds, so that the sample is not all lines.
std::vector<fs::path> Sample(const std::vector<fs::path>& drawings) {
  std::vector<fs::path> sample;
  const std::size_t spread = 24;
  for (std::size_t i = 0; i < spread; ++i) sample.push_back(drawings[i * drawings.size() / spread]);
  for (const char* kind : {"HATCH", "SPLINE", "INSERT", "ELLIPSE", "TEXT", "LWPOLYLINE", "MTEXT"}) {
    for (const fs::path& path : drawings) {
      if (OursFor(path).find(std::string(kind) + "@") != std::string::npos) {
        if (std::find(sample.begin(), sample.end(), path) == sample.end()) sample.push_back(path);
        break;
      }
    }
  }
  return sample;
}

TEST(LibreCadLibrary, SampleReadsAsEzdxfReadsIt) {
  std::vector<fs::path> drawings = LibraryDrawings();
  if (drawings.empty()) GTEST_SKIP() << "librecad-data is not installed";
  if (!test_support::EzdxfAvailable())
    GTEST_SKIP() << "/usr/bin/python3 with ezdxf is not installed";
  std::vector<fs::path> sample = Sample(drawings);

  test_support::TempFolder folder;
  fs::path script = folder / "read.py";
  std::ofstream(script) << kEzdxfScript;
  std::vector<std::string> arguments;
  for (const fs::path& path : sample) arguments.push_back(path.string());
  int status = 0;
  std::string output = test_support::RunEzdxfScript(script, arguments, status);
  ASSERT_EQ(status, 0) << output;

  std::istringstream lines(output);
  std::string line;
  std::size_t compared = 0;
  while (std::getline(lines, line)) {
    std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    std::string path = line.substr(0, tab), theirs = line.substr(tab + 1);
    // dxflib files that close their header early are refused by this ezdxf.
    if (theirs.rfind("ERROR", 0) == 0) continue;
    EXPECT_EQ(OursFor(path), theirs) << path;
    ++compared;
  }
  EXPECT_GE(compared, 25u);
}

}  // namespace
