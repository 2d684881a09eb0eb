// limner extract with several drawings and folders: every drawing converted in a
// process of its own, everything said, one summary, and the exit code of the whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/CaseName.h"
#include "support/LimnerRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The example drawing with some of its text replaced.
void WriteVariant(const fs::path& to, const std::string& example,
                  const std::vector<std::pair<std::string, std::string>>& replacements) {
  std::string text = ReadFileBytes(fs::path(LIMNER_SOURCE_DIR) / "examples" / example);
  for (const auto& [from, with] : replacements) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + with.size()))
      text.replace(at, from.size(), with);
  }
  fs::create_directories(to.parent_path());
  std::ofstream(to, std::ios::binary) << text;
}

// A small library of the kinds of drawing a real one holds:
//   broken.dxf           not a drawing
//   crash-me.dxf         its extraction aborts (in the test build of limner)
//   findings.dxf         needs a choice between symbol and label
//   good/resistor.dxf    a symbol, named "resistor" by its CLASS texts
//   good/sub/NO-NAME.DXF suggests "../escape", so it is named after itself
//   good/tag-label.dxf   a label
//   odd-layer.dxf        its geometry on the layer "SYM?BOL", which DXF cannot hold
//   twins/a.dxf, twins/b.dxf  both suggest "resistor": the second is refused
//   notes.txt            not a drawing by its name; never looked at
//   empty/               no drawing at all
void MakeLibrary(const fs::path& lib) {
  fs::create_directories(lib);
  std::ofstream(lib / "broken.dxf") << "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\nabc\n";
  WriteVariant(lib / "crash-me.dxf", "resistor.dxf", {{"\nresistor\n", "\ncrashed\n"}});
  WriteVariant(lib / "findings.dxf", "findings.dxf", {});
  WriteVariant(lib / "good/resistor.dxf", "resistor.dxf", {});
  WriteVariant(lib / "good/sub/NO-NAME.DXF", "resistor.dxf", {{"\nresistor\n", "\n../escape\n"}});
  WriteVariant(lib / "good/tag-label.dxf", "tag-label.dxf", {});
  WriteVariant(lib / "odd-layer.dxf", "resistor.dxf",
               {{"\nSYMBOL\n", "\nSYM?BOL\n"}, {"\nresistor\n", "\noddlayer\n"}});
  WriteVariant(lib / "twins/a.dxf", "resistor.dxf", {});
  WriteVariant(lib / "twins/b.dxf", "resistor.dxf", {{"\nResistor\n", "\nOther\n"}});
  std::ofstream(lib / "notes.txt") << "not a drawing\n";
  fs::create_directories(lib / "empty");
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool HasLine(const std::string& text, const std::string& line) {
  for (const auto& l : Lines(text))
    if (l == line) return true;
  return false;
}

std::vector<std::string> SymbolFiles(const fs::path& folder) {
  std::vector<std::string> found;
  if (!fs::is_directory(folder)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) found.push_back(entry.path().lexically_relative(folder).string());
  std::sort(found.begin(), found.end());
  return found;
}

constexpr char kLayersAndClass[] = R"(
import json, sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print(json.dumps({"errors": len(doc.audit().errors),
                  "layers": sorted({e.dxf.layer for e in doc.modelspace()}),
                  "class": dict(doc.header.custom_vars.properties).get("SymbolClassName")}))
)";

class SeveralDrawings : public ::testing::Test {
 protected:
  void SetUp() override { MakeLibrary(Lib()); }
  fs::path Lib() const { return box.Folder() / "lib"; }
  fs::path Out() const { return box.Folder() / "out"; }
  std::string At(const std::string& relative) const { return (Lib() / relative).string(); }
  LimnerResult Limner(const std::vector<std::string>& arguments,
                      const std::string& program = LIMNER_FAULTY_CLI_PATH) const {
    return RunProgram(
        program, arguments,
        {"LIMNER_REGISTRY=" + box.Registry().string(), "LC_ALL=C.UTF-8", "LANG=C.UTF-8"});
  }
  LimnerSandbox box;
};

TEST_F(SeveralDrawings, AFolderIsConvertedDrawingByDrawingAndEveryFindingIsSaid) {
  fs::create_directories(Out());
  // The good resistor named a second time is still one drawing of the run.
  const auto run = Limner({"extract", Lib().string(), At("good/resistor.dxf"), "--out-dir",
                           Out().string(), "--jobs", "3"});
  EXPECT_EQ(run.exitCode, 3) << run.err;

  EXPECT_EQ(SymbolFiles(Out()),
            (std::vector<std::string>{"good/resistor.sym", "good/sub/NO-NAME.sym",
                                      "good/tag-label.sym", "oddlayer.sym", "twins/resistor.sym"}))
      << run.err;

  const std::vector<std::string> lines = Lines(run.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(),
            "9 drawings: 5 written, 1 need a choice, 1 could not be read, 2 not written "
            "(reasons above)");
  EXPECT_TRUE(HasLine(run.err, At("crash-me.dxf") + ": not written: crashed (SIGABRT, Aborted)"))
      << run.err;
  EXPECT_TRUE(HasLine(run.err, At("findings.dxf") +
                                   ": not written: needs a choice between symbol and label: pass "
                                   "--choose symbol|label"))
      << run.err;
  EXPECT_TRUE(HasLine(run.err, At("twins/b.dxf") +
                                   ": not written: " + (Out() / "twins/resistor.sym").string() +
                                   " is the output of " + At("twins/a.dxf") +
                                   " too; it is not overwritten by " + At("twins/b.dxf")))
      << run.err;
  EXPECT_TRUE(HasLine(run.err, At("odd-layer.dxf") +
                                   ": warning: layer \"SYM?BOL\" is written as \"SYM_BOL\", since "
                                   "DXF names may not hold what it holds"))
      << run.err;
  EXPECT_TRUE(HasLine(
      run.err, At("good/sub/NO-NAME.DXF") + ": wrote " + (Out() / "good/sub/NO-NAME.sym").string()))
      << run.err;

  // Every drawing said something, each in the run's order, each line naming its drawing.
  const std::vector<std::string> order{
      "broken.dxf",        "crash-me.dxf",         "findings.dxf",
      "good/resistor.dxf", "good/sub/NO-NAME.DXF", "good/tag-label.dxf",
      "odd-layer.dxf",     "twins/a.dxf",          "twins/b.dxf"};
  std::size_t next = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    while (next < order.size() && lines[i].rfind(At(order[next]) + ": ", 0) != 0) ++next;
    ASSERT_LT(next, order.size()) << "out of order or unprefixed: " << lines[i];
  }
  for (const auto& drawing : order) EXPECT_NE(run.err.find(At(drawing) + ": "), std::string::npos);
  EXPECT_NE(run.err.find(At("broken.dxf") + ": not read: "), std::string::npos) << run.err;

  if (PythonPath().empty()) GTEST_SKIP() << "needs /usr/bin/python3 with ezdxf";
  const auto odd = RunPython(kLayersAndClass, {(Out() / "oddlayer.sym").string()});
  ASSERT_EQ(odd.exitCode, 0) << odd.err;
  EXPECT_EQ(json::parse(odd.out)["errors"], 0);
  EXPECT_EQ(json::parse(odd.out)["layers"], json::parse(R"(["SYM_BOL"])"));
  // The first of the twins wrote the file; the second did not overwrite it.
  const auto twin = RunPython(kLayersAndClass, {(Out() / "twins/resistor.sym").string()});
  ASSERT_EQ(twin.exitCode, 0) << twin.err;
  EXPECT_EQ(json::parse(twin.out)["class"], "Resistor");
}

TEST_F(SeveralDrawings, WithoutAnOutputFolderEachSymbolGoesBesideItsDrawing) {
  const auto run = Limner({"extract", At("good"), "--report", "-"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.err).back(), "3 drawings: 3 written");
  EXPECT_TRUE(fs::is_regular_file(Lib() / "good/resistor.sym"));
  EXPECT_TRUE(fs::is_regular_file(Lib() / "good/sub/NO-NAME.sym"));
  EXPECT_TRUE(fs::is_regular_file(Lib() / "good/tag-label.sym"));
  // One report object a line, in the run's order, each with its output and status.
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  const json first = json::parse(lines[0]);
  EXPECT_EQ(first["drawing"], At("good/resistor.dxf"));
  EXPECT_EQ(first["status"], "written");
  EXPECT_EQ(first["output"], (Lib() / "good/resistor.sym").string());
  EXPECT_EQ(first["save_dialogs"][0]["file_name"], "resistor.sym");
  EXPECT_EQ(json::parse(lines[1])["output"], (Lib() / "good/sub/NO-NAME.sym").string());
  EXPECT_EQ(json::parse(lines[2])["status"], "written");
}

TEST_F(SeveralDrawings, AHangingExtractionTimesOutAndTheRestGoOn) {
  WriteVariant(Lib() / "slow/hang-forever.dxf", "resistor.dxf", {{"\nresistor\n", "\nhung\n"}});
  WriteVariant(Lib() / "slow/quick.dxf", "resistor.dxf", {});
  const auto run = Limner({"extract", At("slow"), "--timeout", "2", "--report", "-"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_TRUE(HasLine(run.err, At("slow/hang-forever.dxf") + ": not written: timed out after 2 s"))
      << run.err;
  EXPECT_EQ(Lines(run.err).back(), "2 drawings: 1 written, 1 not written (reasons above)");
  const json hung = json::parse(Lines(run.out).at(0));
  EXPECT_EQ(hung["status"], "failed");
  EXPECT_EQ(hung["reason"], "timed out after 2 s");
  EXPECT_TRUE(hung["output"].is_null());
  EXPECT_FALSE(fs::exists(Lib() / "slow/hung.sym"));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST_F(SeveralDrawings, ADrawingThatTakesAllMemoryFailsAlone) {
  if (kAddressSanitizer) GTEST_SKIP() << "no memory limit under AddressSanitizer";
  WriteVariant(Lib() / "big/hog-memory.dxf", "resistor.dxf", {{"\nresistor\n", "\nhog\n"}});
  WriteVariant(Lib() / "big/small.dxf", "resistor.dxf", {});
  const auto run = Limner({"extract", At("big"), "--jobs", "2"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_TRUE(HasLine(run.err, At("big/hog-memory.dxf") + ": not written: out of memory"))
      << run.err;
  EXPECT_TRUE(fs::is_regular_file(Lib() / "big/resistor.sym")) << run.err;
  EXPECT_FALSE(fs::exists(Lib() / "big/hog.sym"));
}

// A block that inserts itself: the reader takes it, the analysis drops it and says so,
// before the results dialog that came after it.
constexpr char kSelfInsert[] = R"(
import sys, ezdxf
doc = ezdxf.new()
block = doc.blocks.new("SELF")
block.add_line((0, 0), (1, 1))
block.add_blockref("SELF", (1, 1))
doc.modelspace().add_line((0, 0), (5, 0))
doc.modelspace().add_blockref("SELF", (2, 2))
doc.saveas(sys.argv[1])
)";

TEST_F(SeveralDrawings, DroppedGeometryIsSaidInTheOrderItHappened) {
  if (PythonPath().empty()) GTEST_SKIP() << "needs /usr/bin/python3 with ezdxf";
  const fs::path drawing = Lib() / "self/self-insert.dxf";
  fs::create_directories(drawing.parent_path());
  ASSERT_EQ(RunPython(kSelfInsert, {drawing.string()}).exitCode, 0);
  const auto run = Limner({"extract", drawing.string(), "--batch", "--choose", "symbol", "-o",
                           (Lib() / "self/self-insert.sym").string()},
                          LIMNER_CLI_PATH);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const auto lines = Lines(run.err);
  ASSERT_EQ(lines.size(), 3u) << run.err;
  EXPECT_EQ(lines[0].rfind(drawing.string() + ": error: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("contains itself"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].rfind(drawing.string() + ": warning: You may not have selected all", 0), 0u)
      << lines[1];
  EXPECT_EQ(lines[2], drawing.string() + ": wrote " + (Lib() / "self/self-insert.sym").string())
      << run.err;
}

struct SayingCase {
  const char* name;
  std::vector<std::string> flags;
  std::vector<std::string> present;  // texts that must be on stderr
  std::vector<std::string> absent;   // texts that must not
};

class Saying : public SeveralDrawings, public ::testing::WithParamInterface<SayingCase> {};

// good/ and findings.dxf: a drawing written, one that needs a choice.
TEST_P(Saying, SaysWhatItsFlagsAskFor) {
  std::vector<std::string> arguments{"extract", At("good"), At("findings.dxf")};
  arguments.insert(arguments.end(), GetParam().flags.begin(), GetParam().flags.end());
  const auto run = Limner(arguments, LIMNER_CLI_PATH);
  EXPECT_EQ(Lines(run.err).back().rfind("4 drawings: ", 0), 0u) << run.err;
  for (const auto& text : GetParam().present)
    EXPECT_NE(run.err.find(text), std::string::npos) << text << "\n" << run.err;
  for (const auto& text : GetParam().absent)
    EXPECT_EQ(run.err.find(text), std::string::npos) << text << "\n" << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Saying,
    ::testing::Values(
        SayingCase{"Default",
                   {},
                   {": wrote ", ": warning: More than one point in the POINTS layer detected.",
                    ": not written: needs a choice"},
                   {"trace: "}},
        SayingCase{"Quiet", {"-q"}, {": not written: needs a choice"}, {": wrote ", ": warning: "}},
        SayingCase{"ChoiceGiven",
                   {"--choose", "label"},
                   {"findings.dxf: wrote ", "4 drawings: 4 written"},
                   {"not written"}},
        SayingCase{
            "CancelGiven", {"--choose", "cancel"}, {"findings.dxf: not written: cancelled"}, {}}),
    test_support::ByName());

struct ExitCase {
  const char* name;
  std::vector<std::string> drawings;
  std::vector<std::string> flags;
  int exitCode;
  const char* says;
};

class ExitCodes : public SeveralDrawings, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitCodes, TellWhatBecameOfTheRun) {
  std::vector<std::string> arguments{"extract"};
  for (const auto& drawing : GetParam().drawings) arguments.push_back(At(drawing));
  arguments.insert(arguments.end(), GetParam().flags.begin(), GetParam().flags.end());
  const auto run = Limner(arguments, LIMNER_CLI_PATH);
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
  EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitCodes,
    ::testing::Values(
        ExitCase{"EveryDrawingWritten",
                 {"good/resistor.dxf", "good/tag-label.dxf"},
                 {},
                 0,
                 "2 drawings: 2 written\n"},
        ExitCase{"SomeNotWritten", {"good", "findings.dxf"}, {}, 1, "1 need a choice"},
        ExitCase{
            "SomeUnreadable", {"good", "broken.dxf", "findings.dxf"}, {}, 3, "1 could not be read"},
        ExitCase{"MissingDrawing",
                 {"good/resistor.dxf", "missing.dxf"},
                 {},
                 3,
                 "missing.dxf: not read: "},
        ExitCase{"OutputFileWithSeveral", {"good"}, {"-o", "x.sym"}, 2, "--out-dir"},
        ExitCase{"NoDrawingInTheFolder", {"empty", "empty"}, {}, 1, "no drawings (*.dxf) found"},
        ExitCase{"BadJobs", {"good"}, {"--jobs", "0"}, 2, "--jobs"},
        ExitCase{"QuietAndVerbose", {"good"}, {"-q", "-v"}, 2, "excludes"}),
    test_support::ByName());

// The progress line is drawn on a terminal only, redrawn in place and cleared before
// the summary.
TEST_F(SeveralDrawings, TheProgressLineIsDrawnOnATerminalAndCleared) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string program = LIMNER_CLI_PATH;
  const std::string registry = "LIMNER_REGISTRY=" + box.Registry().string();
  std::vector<std::string> args{program, "extract", At("good"), "--jobs", "1"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    const int none = ::open("/dev/null", O_RDWR);
    ::dup2(none, 0);
    ::dup2(none, 1);
    ::dup2(slave, 2);
    ::close(master);
    ::putenv(const_cast<char*>(registry.c_str()));
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(slave);
  std::string seen;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(master, chunk, sizeof chunk);
    if (n <= 0) break;  // EIO once the program has closed the terminal
    seen.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << seen;
  EXPECT_NE(seen.find("\r\x1b[K0/3 drawings, "), std::string::npos) << seen;
  EXPECT_NE(seen.find(" elapsed"), std::string::npos) << seen;
  // Each finding is printed over the cleared line, and the line is gone at the end.
  EXPECT_NE(seen.find("\r\x1b[K" + At("good/resistor.dxf") + ": wrote "), std::string::npos)
      << seen;
  EXPECT_NE(seen.find("\r\x1b[K3 drawings: 3 written"), std::string::npos) << seen;

  // Without a terminal, nothing of it.
  const auto plain = Limner({"extract", At("good")}, LIMNER_CLI_PATH);
  EXPECT_EQ(plain.err.find("\x1b["), std::string::npos) << plain.err;
  EXPECT_EQ(plain.err.find('\r'), std::string::npos) << plain.err;
}

// The syncs of one run, from the test build's log: how many of each kind went to each
// folder under `under` (its subfolders by their relative names; "." for itself). A file
// is synced before it has a name, so it is counted in the folder it was made in.
struct Syncs {
  std::map<std::string, int> folders, files;
  bool operator==(const Syncs&) const = default;
};

void PrintTo(const Syncs& syncs, std::ostream* out) {
  for (const auto& [kind, counts] : {std::pair{"folder", &syncs.folders}, {"file", &syncs.files}})
    for (const auto& [folder, count] : *counts)
      *out << kind << ' ' << folder << " x" << count << "; ";
}

Syncs SyncsUnder(const fs::path& log, const fs::path& under) {
  Syncs syncs;
  const fs::path root = fs::canonical(under);
  for (const auto& line : Lines(fs::exists(log) ? ReadFileBytes(log) : "")) {
    const auto space = line.find(' ');
    const bool folder = line.substr(0, space) == "folder";
    const fs::path path = line.substr(space + 1);
    const fs::path relative = (folder ? path : path.parent_path()).lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") continue;
    ++(folder ? syncs.folders : syncs.files)[relative.string()];
  }
  return syncs;
}

struct SyncCase {
  const char* name;
  std::vector<std::string> flags;  // after the drawings of two/
  bool single;                     // two/a/r1.dxf alone, into out/a/resistor.sym
  std::vector<std::string> written;
  Syncs syncs;
};

class FolderSyncs : public SeveralDrawings, public ::testing::WithParamInterface<SyncCase> {};

// The children of a run of several drawings sync each file before it gets its name and
// leave its folder to the runner, which syncs every folder a file went into once, after
// them all, and the folders above them up to --out-dir (b/ is made by the run, so out/
// names it); a single extraction syncs its own folder.
TEST_P(FolderSyncs, EachFolderIsSyncedOnceAndEveryFileIsWrittenWhole) {
  WriteVariant(Lib() / "two/a/r1.dxf", "resistor.dxf", {});
  WriteVariant(Lib() / "two/a/r2.dxf", "resistor.dxf", {{"\nresistor\n", "\nr2\n"}});
  WriteVariant(Lib() / "two/b/r3.dxf", "resistor.dxf", {{"\nresistor\n", "\nr3\n"}});
  fs::create_directories(Out() / "a");
  const fs::path log = box.Folder() / "syncs.log";
  std::vector<std::string> arguments{"extract"};
  if (GetParam().single) {
    arguments.insert(arguments.end(),
                     {At("two/a/r1.dxf"), "--batch", "-o", (Out() / "a/resistor.sym").string()});
  } else {
    arguments.insert(arguments.end(), {At("two"), "--out-dir", Out().string(), "--jobs", "3"});
  }
  arguments.insert(arguments.end(), GetParam().flags.begin(), GetParam().flags.end());
  const auto run = RunProgram(
      LIMNER_FAULTY_CLI_PATH, arguments,
      {"LIMNER_REGISTRY=" + box.Registry().string(), "LIMNER_TEST_SYNC_LOG=" + log.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(SymbolFiles(Out()), GetParam().written);
  for (const auto& file : GetParam().written) {
    const std::string bytes = ReadFileBytes(Out() / file);
    if (file.ends_with(".sym")) {
      EXPECT_TRUE(bytes.ends_with("\n  0\nEOF\n")) << file;
    } else {
      EXPECT_TRUE(bytes.starts_with("\x89PNG")) << file;
    }
  }
  EXPECT_EQ(SyncsUnder(log, Out()), GetParam().syncs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderSyncs,
    ::testing::Values(SyncCase{"Several",
                               {},
                               false,
                               {"a/r2.sym", "a/resistor.sym", "b/r3.sym"},
                               {{{".", 1}, {"a", 1}, {"b", 1}}, {{"a", 2}, {"b", 1}}}},
                      SyncCase{"SeveralWithPreviews",
                               {"--preview"},
                               false,
                               {"a/r2.png", "a/r2.sym", "a/resistor.png", "a/resistor.sym",
                                "b/r3.png", "b/r3.sym"},
                               {{{".", 1}, {"a", 1}, {"b", 1}}, {{"a", 4}, {"b", 2}}}},
                      SyncCase{"Single", {}, true, {"a/resistor.sym"}, {{{"a", 1}}, {{"a", 1}}}}),
    test_support::ByName());

}  // namespace
