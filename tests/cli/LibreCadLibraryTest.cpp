// The LibreCAD parts library (Debian librecad-data) converted in one command: every
// drawing that holds geometry is written, and every file written reads the strict way
// in ezdxf and passes its audit.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/LimnerRun.h"

namespace {

namespace fs = std::filesystem;

const fs::path kLibrary = "/usr/share/librecad/library";

// Repairs made by the audit count as problems just like errors, so a file that ezdxf had to mend
// fails too. Exceptions are caught for each file, so one bad file does not end the walk. At most
// 20 problems are printed, but the count covers every file.
constexpr char kCheckAll[] = R"(
import json, os, sys, ezdxf
problems, count = [], 0
for root, _, files in os.walk(sys.argv[1]):
    for name in sorted(files):
        path = os.path.join(root, name)
        count += 1
        try:
            audit = ezdxf.readfile(path).audit()
            if audit.errors or audit.fixes:
                problems.append(path + ": " + "; ".join(
                    [e.message for e in audit.errors] + [f.message for f in audit.fixes]))
        except Exception as error:
            problems.append(path + ": " + str(error))
print(json.dumps({"count": count, "problems": problems[:20]}))
)";

TEST(LibreCadLibraryConversion, EveryDrawingWithGeometryIsWrittenAndEzdxfAcceptsIt) {
  if (!fs::is_directory(kLibrary)) GTEST_SKIP() << "librecad-data is not installed";
  if (PythonPath().empty()) GTEST_SKIP() << "needs /usr/bin/python3 with ezdxf";
  LimnerSandbox box;
  const fs::path out = box.Folder() / "out";
  fs::create_directories(out);
  const auto run = RunProgram(LIMNER_CLI_PATH,
                              {"extract", kLibrary.string(), "--out-dir", out.string(), "--choose",
                               "symbol", "-q", "--report", "-"},
                              {"LIMNER_REGISTRY=" + box.Registry().string()});
  // 1 is allowed because a drawing without geometry stays unwritten. Other codes, such as 3 for an
  // unreadable drawing, end the test.
  ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.err;

  int drawings = 0, written = 0;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    const auto report = nlohmann::json::parse(line);
    ++drawings;
    if (report["status"] == "written") {
      ++written;
      continue;
    }
    // Only a drawing without anything in its model space may be left unwritten.
    EXPECT_EQ(report["reason"], "nothing selected") << report["drawing"];
    EXPECT_EQ(report["selected"], 0) << report["drawing"];
  }
  // Guards the next check, which a run that found nothing would pass: 0 written is at least 0 - 5.
  EXPECT_GT(drawings, 1000);
  // Up to five empty drawings are tolerated: of 1200, at least 1195 must be written.
  EXPECT_GE(written, drawings - 5);

  const auto check = RunPython(kCheckAll, {out.string()});
  ASSERT_EQ(check.exitCode, 0) << check.err;
  const auto result = nlohmann::json::parse(check.out);
  // Two drawings reported as written to the same file would leave fewer files than reports and
  // fail here.
  EXPECT_EQ(result["count"], written);
  EXPECT_EQ(result["problems"], nlohmann::json::array()) << result["problems"].dump(1);
}

}  // namespace
