// The limner program run as a user runs it, on the bundled example drawings.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/LimnerRun.h"

namespace {

using nlohmann::json;

// Reads a symbol file the strict way with ezdxf and prints what the tests check.
constexpr char kCheckSymbol[] = R"(
import json, sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
audit = doc.audit()
out = {"errors": len(audit.errors), "entities": [], "properties": dict(doc.header.custom_vars.properties),
       "insbase": list(doc.header.get("$INSBASE", (0, 0, 0)))}
for e in doc.modelspace():
    item = {"type": e.dxftype(), "layer": e.dxf.layer, "xdata": {}}
    if e.dxftype() == "LINE":
        item["points"] = [list(e.dxf.start)[:2], list(e.dxf.end)[:2]]
    elif e.dxftype() == "LWPOLYLINE":
        item["points"] = [list(p)[:2] for p in e.get_points("xy")]
    elif e.dxftype() == "CIRCLE":
        item["points"] = [list(e.dxf.center)[:2]]
    if e.xdata:
        for app in e.xdata.data:
            item["xdata"][app] = [[t.code, t.value] for t in e.get_xdata(app)]
    out["entities"].append(item)
print(json.dumps(out))
)";

// A failed script is recorded with its error output. Parsing then throws if nothing usable was
// printed, which ends the test instead of letting it go on with an empty object.
json CheckWithEzdxf(const std::filesystem::path& file) {
  const auto result = RunPython(kCheckSymbol, {file.string()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return json::parse(result.out);
}

class Extract : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running. The suites further down that do not need
    // Python use no such fixture and run anyway.
    if (PythonPath().empty()) GTEST_SKIP() << "needs /usr/bin/python3 with ezdxf";
  }
  LimnerSandbox box;
};

TEST_F(Extract, TheSymbolIsWrittenMovedByItsDatumWithItsConnectorsAndProperties) {
  const auto drawing = box.Example("resistor.dxf");
  const auto run = box.Run({"extract", drawing.string(), "--batch", "-o", "out.sym"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json symbol = CheckWithEzdxf(box.Folder() / "out.sym");
  EXPECT_EQ(symbol["errors"], 0);
  EXPECT_EQ(symbol["insbase"], json::parse("[0.0, 0.0, 0.0]"));
  const json& properties = symbol["properties"];
  // Custom properties of a drawing are text, so numbers and truth values are compared as strings.
  // A symbol has kind 2 here, the label below kind 5.
  EXPECT_EQ(properties["SymbolKind"], "2");
  EXPECT_EQ(properties["IsLabel"], "False");
  EXPECT_EQ(properties["SymbolClassName"], "Resistor");
  EXPECT_EQ(properties["PrimaryClassName"], "Resistor");
  EXPECT_EQ(properties["ClassFlag5"], "True");
  EXPECT_EQ(properties["ClassFlag6"], "False");
  EXPECT_EQ(properties["ClassFlag7"], "True");
  EXPECT_FALSE(properties.contains("LabelText"));

  // The drawing's datum (100, 50) is the symbol's origin; only the geometry layers stay.
  const json& entities = symbol["entities"];
  ASSERT_EQ(entities.size(), 3u);
  // Collects the leads by part name, so the checks do not depend on the order of the entities in
  // the file.
  std::map<std::string, std::string> partAt;
  for (const auto& entity : entities) {
    EXPECT_EQ(entity["layer"], "SYMBOL");
    if (entity["type"] == "LWPOLYLINE") {
      // Moved back by the datum, the corners are (95, 48) and (105, 52) in the drawing. The
      // comparison is by number, so -5 here equals the -5.0 that Python prints.
      EXPECT_EQ(entity["points"], json::parse("[[-5,-2],[5,-2],[5,2],[-5,2]]"));
    }
    if (entity["type"] == "LINE") {
      const auto& xdata = entity["xdata"];
      ASSERT_TRUE(xdata.contains("_ConnectPoint"));
      ASSERT_TRUE(xdata.contains("KTConnFeatureDef"));
      ASSERT_TRUE(xdata.contains("KTAnnotationItem"));
      // Extended data comes as pairs of entries, first the name of an attribute and then its
      // value. Code 1000 marks a string and 1071 a 32-bit integer.
      EXPECT_EQ(xdata["_ConnectPoint"][0], json::parse(R"([1000, "AngleCount"])"));
      EXPECT_EQ(xdata["_ConnectPoint"][1], json::parse("[1071, 4]"));
      // The second entry of the set holds the value, here the part name "A" or "B"; the first is
      // the attribute's name.
      partAt[xdata["KTConnFeatureDef"][1][1]] = entity["points"].dump();
    }
  }
  // Compared as dumped text, so the ".0" has to be there. In the drawing this lead runs from (88,
  // 50) to (95, 50), where it meets the outline.
  EXPECT_EQ(partAt["A"], "[[-12.0,0.0],[-5.0,0.0]]");
  EXPECT_EQ(partAt["B"], "[[5.0,0.0],[12.0,0.0]]");

  // Reads the file back with the program itself, after ezdxf has confirmed it independently.
  const auto show = box.Run({"show", "out.sym", "--json"});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  const json shown = json::parse(show.out);
  EXPECT_EQ(shown["kind"], "symbol");
  EXPECT_EQ(shown["class_name"], "Resistor");
  EXPECT_EQ(shown["connector_parts"].size(), 2u);
  EXPECT_EQ(shown["entities"]["SYMBOL"]["LINE"], 2);
}

TEST_F(Extract, TheLabelIsWrittenUnderItsSuggestedNameWithItsText) {
  const auto drawing = box.Example("tag-label.dxf");
  const auto run = box.Run({"extract", drawing.string(), "--batch", "--report", "report.json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json report = json::parse(ReadFileBytes(box.Folder() / "report.json"));
  EXPECT_EQ(report["save_dialogs"][0]["title"], "Limner - Save Label File");
  // No -o was given, so the name offered in the save dialog is also the name of the file written.
  EXPECT_EQ(report["save_dialogs"][0]["file_name"], "tag-label.sym");
  EXPECT_TRUE(report["results_dialog"].is_null());
  const json label = CheckWithEzdxf(box.Folder() / "tag-label.sym");
  EXPECT_EQ(label["errors"], 0);
  EXPECT_EQ(label["properties"]["SymbolKind"], "5");
  EXPECT_EQ(label["properties"]["IsLabel"], "True");
  EXPECT_EQ(label["properties"]["LabelText"], "TAG-001");
  EXPECT_EQ(label["properties"]["PrimaryClassName"], "Tag");
  // A label has LabelText where a symbol has SymbolClassName; the test above checks the opposite.
  EXPECT_FALSE(label["properties"].contains("SymbolClassName"));
}

TEST_F(Extract, FindingsAreShownAndTheChoiceDecides) {
  const auto drawing = box.Example("findings.dxf");
  // Without --choose a batch run answers the results dialog with cancel, reported as 2, and ends
  // with exit code 1. The report goes to standard output because its file is given as "-".
  const auto cancelled = box.Run({"extract", drawing.string(), "--batch", "--report", "-"});
  EXPECT_EQ(cancelled.exitCode, 1) << cancelled.err;
  const json report = json::parse(cancelled.out);
  EXPECT_EQ(report["results_dialog"]["mode"], "warning");
  EXPECT_EQ(report["results_dialog"]["title"], "Limner - Extraction Results");
  EXPECT_EQ(report["results_dialog"]["result"], 2);
  EXPECT_TRUE(report["save_dialogs"].empty());
  EXPECT_TRUE(report["written"].is_null());
  const std::string text = report["results_dialog"]["text"];
  // Searching backwards from position 0 can match only at the very start, so this finding has to
  // be the first one in the text.
  EXPECT_EQ(text.rfind("More than one point in the POINTS layer detected.", 0), 0u) << text;
  EXPECT_NE(text.find("\r\n\r\nFirst you must choose to extract either a symbol or a label:"),
            std::string::npos);

  // The same drawing with a choice goes through and takes its suggested name, fuse.sym.
  const auto asLabel = box.Run({"extract", drawing.string(), "--batch", "--choose", "label"});
  EXPECT_EQ(asLabel.exitCode, 0) << asLabel.err;
  const json label = CheckWithEzdxf(box.Folder() / "fuse.sym");
  EXPECT_EQ(label["properties"]["IsLabel"], "True");
}

TEST_F(Extract, AllAsPartsNamesEveryPrimitiveForThisRunOnly) {
  const auto drawing = box.Example("resistor.dxf");
  const auto run = box.Run({"extract", drawing.string(), "--batch", "-o", "all.sym",
                            "--all-as-parts", "on", "--report", "-"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(json::parse(run.out)["all_as_parts"], true);
  const json symbol = CheckWithEzdxf(box.Folder() / "all.sym");
  // The outline has no leader and gets its connector data from the option alone.
  for (const auto& entity : symbol["entities"]) {
    EXPECT_TRUE(entity["xdata"].contains("_ConnectPoint")) << entity.dump();
  }
  // The toggle turns the stored setting round. It answers "on", so the setting was still off after
  // the run above and --all-as-parts had not been stored.
  const auto toggle = box.Run({"toggle-all-as-parts"});
  EXPECT_EQ(toggle.out, "extract all as parts: on\n");
}

TEST_F(Extract, TheDrawingItselfIsRefusedAndTheSecondDialogCancels) {
  const auto drawing = box.Example("resistor.dxf");
  const std::string before = ReadFileBytes(drawing);
  // The output is spelled "./resistor.dxf" and the input "resistor.dxf", so comparing the two
  // names as plain text would not find them equal.
  const auto run =
      box.Run({"extract", "resistor.dxf", "--batch", "-o", "./resistor.dxf", "--report", "-"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const json report = json::parse(run.out);
  ASSERT_EQ(report["message_boxes"].size(), 1u);
  EXPECT_EQ(report["message_boxes"][0]["text"], "You cannot extract a symbol to the same file");
  EXPECT_EQ(report["message_boxes"][0]["style"], 48);
  // The refusal leads to a second save dialog. A batch run has no other name to give, so that one
  // is cancelled and the run ends with exit code 1.
  ASSERT_EQ(report["save_dialogs"].size(), 2u);
  EXPECT_TRUE(report["save_dialogs"][1]["answer"].is_null());
  EXPECT_EQ(ReadFileBytes(drawing), before);
}

TEST_F(Extract, ASuggestedNameWithAFolderIsNotUsedUnattended) {
  const auto drawing = box.Example("resistor.dxf");
  std::string text = ReadFileBytes(drawing);
  // The line breaks on both sides make sure that a whole line is found. They count in the length
  // as well: 1 + 8 + 1 = 10 characters are replaced.
  const auto at = text.find("\nresistor\n");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 10, "\n../escape\n");
  // The temporary stream is closed at the end of the statement, so the program started next finds
  // the complete text.
  std::ofstream(drawing, std::ios::binary | std::ios::trunc) << text;
  const auto run = box.Run({"extract", drawing.string(), "--batch"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("give one with -o FILE"), std::string::npos) << run.err;
  // From the sandbox folder, "../escape" leads to its parent, so that is where a file would have
  // appeared.
  EXPECT_FALSE(std::filesystem::exists(box.Folder().parent_path() / "escape.sym"));
}

TEST_F(Extract, AFailedWriteIsReportedAndLeavesTheOldFileAsItWas) {
  const auto drawing = box.Example("resistor.dxf");
  // Stands under the name the run will suggest, so the failed write aims at an existing file.
  std::ofstream(box.Folder() / "resistor.sym") << "an older symbol file\n";
  const auto run =
      box.RunWithoutWriteAccess({"extract", drawing.string(), "--batch", "--report", "-"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const json report = json::parse(run.out);
  ASSERT_EQ(report["error_reports"].size(), 1u) << run.out;
  EXPECT_EQ(report["error_reports"][0]["procedure"], "SaveSymbol");
  EXPECT_TRUE(report["written"].is_null());
  EXPECT_EQ(ReadFileBytes(box.Folder() / "resistor.sym"), "an older symbol file\n");
  // The old file, the drawing and the registry entry are the names allowed here; a half-written or
  // temporary file under another name fails the test.
  for (const auto& entry : std::filesystem::directory_iterator(box.Folder())) {
    const auto name = entry.path().filename().string();
    EXPECT_TRUE(name == "resistor.sym" || name == "resistor.dxf" || name == "registry-of-nobody")
        << "left behind: " << name;
  }
}

// The flags are added to a plain batch run, and selected is the count its report must give.
struct SelectionCase {
  const char* name;
  std::vector<std::string> flags;
  int selected;
};

class Selecting : public ::testing::TestWithParam<SelectionCase> {};

// The resistor drawing: 3 pieces of geometry on SYMBOL, 2 part names with 2 leaders,
// 1 datum point, 1 extent outline and 7 class texts, all at the top level.
TEST_P(Selecting, SelectsWhatTheFlagsSay) {
  LimnerSandbox box;
  const auto drawing = box.Example("resistor.dxf");
  std::vector<std::string> arguments{"extract", drawing.string(), "--batch", "--report", "-"};
  arguments.insert(arguments.end(), GetParam().flags.begin(), GetParam().flags.end());
  // The exit code is left unchecked, since a narrow selection may well not be enough for a symbol.
  // The report is printed all the same and carries the count.
  const auto run = box.Run(arguments);
  ASSERT_FALSE(run.out.empty()) << run.err;
  EXPECT_EQ(json::parse(run.out)["selected"], GetParam().selected);
}

// Everything is 3 + 2 + 2 + 1 + 1 + 7 = 16. The window from (94, 47) to (106, 53) holds the
// outline and the datum point; the leads reach out to x = 88 and 112 and do not count. With a
// layer as well, an object has to meet both conditions, which leaves the datum point.
INSTANTIATE_TEST_SUITE_P(
    Cases, Selecting,
    ::testing::Values(SelectionCase{"Everything", {}, 16},
                      SelectionCase{"OneLayer", {"--layer", "SYMBOL"}, 3},
                      SelectionCase{"TwoLayers", {"--layer", "SYMBOL", "--layer", "POINTS"}, 4},
                      SelectionCase{"LayerNamesAreExact", {"--layer", "symbol"}, 0},
                      SelectionCase{"WindowAroundTheResistor", {"--window", "94,47,106,53"}, 2},
                      SelectionCase{"WindowCornersInAnyOrder", {"--window", "106,53,94,47"}, 2},
                      SelectionCase{
                          "WindowAndLayer", {"--window", "80,40,120,60", "--layer", "POINTS"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The message is a fragment that must occur somewhere in the error output, not the whole of it.
struct BadRun {
  const char* name;
  std::vector<std::string> arguments;
  int exitCode;
  const char* message;
};

class BadInput : public ::testing::TestWithParam<BadRun> {};

TEST_P(BadInput, GivesItsExitCodeAndMessageAndWritesNothing) {
  LimnerSandbox box;
  box.Example("resistor.dxf");
  // The value after group code 10, the x of the line's start, is "abc" instead of a number, and
  // the file stops there.
  std::ofstream(box.Folder() / "broken.dxf")
      << "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\nabc\n";
  const auto run = box.Run(GetParam().arguments);
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  // Looks at the extension instead of one name, so output under a suggested name would be noticed
  // too.
  for (const auto& entry : std::filesystem::directory_iterator(box.Folder())) {
    EXPECT_NE(entry.path().extension(), ".sym") << entry.path();
  }
}

// Drawings that cannot be read, broken or missing, end with 3, and mistakes on the command line
// with 2. The window case gives three numbers where four are needed.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        BadRun{
            "BrokenDrawing", {"extract", "broken.dxf", "--batch", "-o", "x.sym"}, 3, "broken.dxf"},
        BadRun{"MissingDrawing",
               {"extract", "nothing.dxf", "--batch", "-o", "x.sym"},
               3,
               "nothing.dxf"},
        BadRun{"BadWindow", {"extract", "resistor.dxf", "--window", "1,2,3"}, 2, "--window"},
        BadRun{"BadChoice", {"extract", "resistor.dxf", "--choose", "both"}, 2, "choose"},
        BadRun{"OutputTwice",
               {"extract", "resistor.dxf", "-o", "a.sym", "--out-dir", "."},
               2,
               "excludes"},
        BadRun{"NoCommand", {}, 2, "usage: limner COMMAND"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
