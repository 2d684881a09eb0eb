// limner run as a careless or hostile user runs it: whatever the paths, the races and
// the kills, no file is lost, mixed or half-written, and nothing but the chosen output
// is ever written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/dxf/DxfReader.h"
#include "support/LimnerRun.h"

namespace {

namespace fs = std::filesystem;

const std::string kOldBytes = "the file that was there\n";

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Every entry of the folder (temporaries included) with what it is and holds, so that
// "nothing changed" compares all of it.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const auto status = fs::symlink_status(entry.path());
    std::string what;
    if (fs::is_symlink(status)) {
      what = "link to " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_regular_file(status)) {
      what = "file " + std::to_string(static_cast<int>(status.permissions())) + " " +
             ReadFileBytes(entry.path());
    } else {
      what = "other " + std::to_string(static_cast<int>(status.type()));
    }
    entries[entry.path().filename().string()] = what;
  }
  return entries;
}

std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp") != std::string::npos) names.push_back(name);
  }
  return names;
}

// Starts limner in `folder` without waiting; its output goes nowhere.
pid_t StartLimner(const fs::path& folder, const std::vector<std::string>& arguments,
                  const fs::path& registry) {
  std::vector<std::string> args{LIMNER_CLI_PATH};
  args.insert(args.end(), arguments.begin(), arguments.end());
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("LIMNER_REGISTRY", registry.c_str(), 1);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// This process's environment with the variables in `replaced` ("NAME=value") put in place
// of their own, made before a fork so that the child allocates nothing. The pointers are
// into `replaced` and `environ`, which must outlive the child's exec.
std::vector<char*> EnvironmentWith(const std::vector<std::string>& replaced) {
  std::vector<char*> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view entry(*variable);
    const bool kept = std::none_of(replaced.begin(), replaced.end(), [&](const std::string& r) {
      return entry.starts_with(r.substr(0, r.find('=') + 1));
    });
    if (kept) environment.push_back(*variable);
  }
  for (const std::string& r : replaced) environment.push_back(const_cast<char*>(r.c_str()));
  environment.push_back(nullptr);
  return environment;
}

// What a symbol file holds, as far as telling two extractions apart goes.
struct Written {
  std::size_t entities = 0;
  std::map<std::string, std::string> properties;
};

Written ReadSymbol(const fs::path& file) {
  const dxf::Drawing drawing = dxf::ReadFile(file.string());
  Written written;
  written.entities = drawing.entities.size();
  for (const auto& [name, value] : drawing.customProperties) written.properties[name] = value;
  return written;
}

// The resistor drawing with `lines` more lines of geometry, for a symbol that takes a
// while to write.
fs::path BigDrawing(const LimnerSandbox& box, int lines) {
  std::string text = ReadFileBytes(box.Example("resistor.dxf"));
  const std::size_t at = text.find("ENTITIES\n") + 9;
  std::string extra;
  for (int i = 0; i < lines; ++i) {
    const std::string x = std::to_string(90 + i % 20) + ".5";
    extra += "  0\nLINE\n  8\nSYMBOL\n 10\n" + x + "\n 20\n50.0\n 11\n" + x + "\n 21\n51.0\n";
  }
  text.insert(at, extra);
  const fs::path drawing = box.Folder() / "big.dxf";
  WriteBytes(drawing, text);
  return drawing;
}

// Refused before any work, with exit code 2: the case's files are left exactly as they
// were, and nothing is added beside them.
struct RefusedCase {
  const char* name;
  // Prepares the folder and gives the arguments after "extract resistor.dxf --batch".
  std::function<std::vector<std::string>(const fs::path& folder)> prepare;
  std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedBeforeWork : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedBeforeWork, ExitsWithTwoAndChangesNothing) {
  LimnerSandbox box;
  box.Example("resistor.dxf");
  std::vector<std::string> arguments{"extract", "resistor.dxf", "--batch", "--choose", "symbol"};
  const auto extra = GetParam().prepare(box.Folder());
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  const auto before = Snapshot(box.Folder());
  const auto run = box.Run(arguments);
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("wrote"), std::string::npos) << run.err;
  auto after = Snapshot(box.Folder());
  after.erase("registry.sqlite");
  auto expected = before;
  expected.erase("registry.sqlite");
  EXPECT_EQ(after, expected);
}

std::vector<std::string> MakeReadOnly(const fs::path& file) {
  WriteBytes(file, kOldBytes);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  return {};
}

INSTANTIATE_TEST_SUITE_P(
    Extract, RefusedBeforeWork,
    ::testing::Values(
        RefusedCase{
            "ReportIsTheDrawing",
            [](const fs::path&) {
              return std::vector<std::string>{"-o", "out.sym", "--report", "./resistor.dxf"};
            },
            "would replace the drawing"},
        RefusedCase{"ReportIsTheOutput",
                    [](const fs::path& folder) {
                      WriteBytes(folder / "s.sym", kOldBytes);
                      return std::vector<std::string>{"-o", "s.sym", "--report", "s.sym"};
                    },
                    "would replace the output"},
        RefusedCase{"ReportIsTheOutputThroughALink",
                    [](const fs::path& folder) {
                      WriteBytes(folder / "s.sym", kOldBytes);
                      fs::create_symlink("s.sym", folder / "link.json");
                      return std::vector<std::string>{"-o", "s.sym", "--report", "link.json"};
                    },
                    "would replace the output"},
        RefusedCase{"OutputIsAFifo",
                    [](const fs::path& folder) {
                      mkfifo((folder / "pipe.sym").c_str(), 0644);
                      return std::vector<std::string>{"-o", "pipe.sym"};
                    },
                    "it is a FIFO, not a regular file"},
        RefusedCase{"OutputLinksToADevice",
                    [](const fs::path& folder) {
                      fs::create_symlink("/dev/null", folder / "null.sym");
                      return std::vector<std::string>{"-o", "null.sym"};
                    },
                    "it is a device, not a regular file"},
        RefusedCase{"OutputIsADanglingLink",
                    [](const fs::path& folder) {
                      fs::create_symlink("missing.sym", folder / "gone.sym");
                      return std::vector<std::string>{"-o", "gone.sym"};
                    },
                    "it is a symbolic link to nothing"},
        RefusedCase{"OutputIsReadOnly",
                    [](const fs::path& folder) {
                      MakeReadOnly(folder / "kept.sym");
                      return std::vector<std::string>{"-o", "kept.sym"};
                    },
                    "the file is read-only (--force replaces it)"},
        RefusedCase{"OutputIsAFolder",
                    [](const fs::path& folder) {
                      fs::create_directory(folder / "taken.sym");
                      return std::vector<std::string>{"-o", "taken.sym"};
                    },
                    "Is a directory"},
        RefusedCase{"ReportIsAFifo",
                    [](const fs::path& folder) {
                      mkfifo((folder / "report.json").c_str(), 0644);
                      return std::vector<std::string>{"-o", "out.sym", "--report", "report.json"};
                    },
                    "it is a FIFO, not a regular file"},
        RefusedCase{
            "ReportFolderIsMissing",
            [](const fs::path&) {
              return std::vector<std::string>{"-o", "out.sym", "--report", "missing/report.json"};
            },
            "no such folder missing/"},
        RefusedCase{"ReportIsReadOnly",
                    [](const fs::path& folder) {
                      MakeReadOnly(folder / "report.json");
                      return std::vector<std::string>{"-o", "out.sym", "--report", "report.json"};
                    },
                    "the file is read-only"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(FileSafety, ForceReplacesAReadOnlyFileWhichKeepsItsMode) {
  LimnerSandbox box;
  box.Example("resistor.dxf");
  MakeReadOnly(box.Folder() / "kept.sym");
  const auto run = box.Run(
      {"extract", "resistor.dxf", "--batch", "--choose", "symbol", "-o", "kept.sym", "--force"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadSymbol(box.Folder() / "kept.sym").properties["SymbolKind"], "2");
  EXPECT_EQ(fs::status(box.Folder() / "kept.sym").permissions(),
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST(FileSafety, ALinkIsFollowedAndItsTargetReplaced) {
  LimnerSandbox box;
  box.Example("resistor.dxf");
  WriteBytes(box.Folder() / "real.sym", kOldBytes);
  fs::create_symlink("real.sym", box.Folder() / "link.sym");
  const auto run =
      box.Run({"extract", "resistor.dxf", "--batch", "--choose", "symbol", "-o", "link.sym"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(box.Folder() / "link.sym"));
  EXPECT_EQ(ReadSymbol(box.Folder() / "real.sym").properties["SymbolKind"], "2");
}

// A drawing whose name is not valid UTF-8 is read, its symbol written, and the report
// carries the name's bytes escaped; nothing throws on the way.
TEST(FileSafety, ANameThatIsNotUtf8IsCarriedAsBytes) {
  if (PythonPath().empty()) GTEST_SKIP() << "needs /usr/bin/python3";
  LimnerSandbox box;
  const std::string name = "r\xE9sistor.dxf";  // Latin-1, as an old file system holds it
  fs::copy_file(box.Example("resistor.dxf"), box.Folder() / name);
  const std::string output = "out\xFF.sym";
  const auto run = box.Run(
      {"extract", name, "--batch", "--choose", "symbol", "-o", output, "--report", "report.json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("wrote"), std::string::npos) << run.err;
  EXPECT_EQ(ReadSymbol(box.Folder() / output).properties["SymbolKind"], "2");
  const auto check = RunPython(R"(
import json, os, sys
report = json.load(open(sys.argv[1]))
print(os.fsencode(report["drawing"]).hex(), os.fsencode(report["written"]).hex())
)",
                               {(box.Folder() / "report.json").string()});
  ASSERT_EQ(check.exitCode, 0) << check.err;
  auto hex = [](const std::string& bytes) {
    std::string out;
    char digits[3];
    for (unsigned char c : bytes) {
      std::snprintf(digits, sizeof digits, "%02x", c);
      out += digits;
    }
    return out;
  };
  EXPECT_EQ(check.out, hex(name) + " " + hex((box.Folder() / output).string()) + "\n");
}

// A report that fails at the end (here: the person at the terminal chose the report's
// own file for the symbol) never hides the symbol written: "wrote" is printed, the
// symbol stays, and the exit code is the report's own, 4.
TEST(FileSafety, AReportThatFailsAtTheEndLeavesTheSymbolAndSaysSo) {
  LimnerSandbox box;
  box.Example("resistor.dxf");
  // The line editor keeps the lines typed as its history, which a leak checker of a
  // sanitizer build counts as leaked (only libc's wcsdup shows in its stack).
  const fs::path suppressions = box.Folder() / "lsan.supp";
  WriteBytes(suppressions, "leak:wcsdup\n");
  const std::string folder = box.Folder().string();
  const std::vector<std::string> replaced{"LIMNER_REGISTRY=" + box.Registry().string(),
                                          "LSAN_OPTIONS=suppressions=" + suppressions.string()};
  std::vector<char*> environment = EnvironmentWith(replaced);
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    execle(LIMNER_CLI_PATH, LIMNER_CLI_PATH, "extract", "resistor.dxf", "--choose", "symbol",
           "--report", "chosen.sym", nullptr, environment.data());
    _exit(127);
  }
  std::string seen;
  bool answered = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    if (std::chrono::steady_clock::now() > deadline) break;
    pollfd request{master, POLLIN, 0};
    if (poll(&request, 1, 1000) <= 0) continue;
    char buffer[512];
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) break;  // the child has closed the terminal
    seen.append(buffer, static_cast<std::size_t>(count));
    if (!answered && seen.find("> ") != std::string::npos) {
      answered = write(master, "chosen.sym\r", 11) == 11;
    }
  }
  // A limner that never finished fails the test instead of hanging it.
  if (std::chrono::steady_clock::now() > deadline) kill(child, SIGKILL);
  const int code = Wait(child);
  close(master);
  ASSERT_TRUE(answered) << seen;
  EXPECT_EQ(code, 4) << seen;
  EXPECT_NE(seen.find("wrote"), std::string::npos) << seen;
  EXPECT_NE(seen.find("report not written"), std::string::npos) << seen;
  EXPECT_EQ(ReadSymbol(box.Folder() / "chosen.sym").properties["SymbolKind"], "2");
}

// Two extractions of different drawings into one path, at once, fifty times: every
// result is one whole extraction, never one's geometry with the other's properties.
TEST(FileSafety, TwoWritersRacingLeaveOneWholeExtraction) {
  LimnerSandbox box;
  box.Example("resistor.dxf");
  box.Example("tag-label.dxf");
  const fs::path target = box.Folder() / "shared.sym";
  const std::vector<std::string> symbol{"extract", "resistor.dxf", "--batch",   "--choose",
                                        "symbol",  "-o",           "shared.sym"};
  const std::vector<std::string> label{"extract", "tag-label.dxf", "--batch", "--choose", "label",
                                       "-o",      "shared.sym"};
  // What each run leaves when it runs alone.
  ASSERT_EQ(box.Run(symbol).exitCode, 0);
  const Written asSymbol = ReadSymbol(target);
  ASSERT_EQ(box.Run(label).exitCode, 0);
  const Written asLabel = ReadSymbol(target);
  ASSERT_NE(asSymbol.properties, asLabel.properties);

  int sawSymbol = 0, sawLabel = 0;
  for (int round = 0; round < 50; ++round) {
    const pid_t first = StartLimner(box.Folder(), symbol, box.Registry());
    const pid_t second = StartLimner(box.Folder(), label, box.Registry());
    ASSERT_EQ(Wait(first), 0);
    ASSERT_EQ(Wait(second), 0);
    const Written written = ReadSymbol(target);
    const bool whole =
        (written.entities == asSymbol.entities && written.properties == asSymbol.properties) ||
        (written.entities == asLabel.entities && written.properties == asLabel.properties);
    ASSERT_TRUE(whole) << "round " << round << ": " << written.entities << " entities";
    (written.properties == asSymbol.properties ? sawSymbol : sawLabel)++;
    ASSERT_EQ(Temporaries(box.Folder()), std::vector<std::string>{});
  }
  EXPECT_EQ(sawSymbol + sawLabel, 50);
}

// A run killed anywhere while it reads, analyses or writes a big symbol leaves the old
// file or the whole new one, and no temporary file.
TEST(FileSafety, AKilledRunLeavesTheOldFileOrTheWholeNewOne) {
  LimnerSandbox box;
  BigDrawing(box, 40000);
  const fs::path target = box.Folder() / "big.sym";
  const std::vector<std::string> arguments{"extract", "big.dxf", "--batch", "--choose",
                                           "symbol",  "-o",      "big.sym"};
  ASSERT_EQ(box.Run(arguments).exitCode, 0);
  const Written whole = ReadSymbol(target);
  ASSERT_EQ(whole.properties.at("SymbolKind"), "2");

  int keptOld = 0, gotNew = 0;
  for (int point = 0; point < 24; ++point) {
    WriteBytes(target, kOldBytes);
    const pid_t run = StartLimner(box.Folder(), arguments, box.Registry());
    // Kill points spread over the run, from its start to past its end.
    std::this_thread::sleep_for(std::chrono::milliseconds(point * 20));
    kill(run, SIGKILL);
    Wait(run);
    if (ReadFileBytes(target) == kOldBytes) {
      ++keptOld;
    } else {
      const Written written = ReadSymbol(target);
      EXPECT_EQ(written.entities, whole.entities) << "kill point " << point;
      EXPECT_EQ(written.properties, whole.properties) << "kill point " << point;
      ++gotNew;
    }
    EXPECT_EQ(Temporaries(box.Folder()), std::vector<std::string>{}) << "kill point " << point;
  }
  EXPECT_EQ(keptOld + gotNew, 24);
}

// Two processes toggling the option a hundred times each: every toggle counts, so the
// option ends where it began and each process printed on as often as off overall.
TEST(FileSafety, TogglesOfTwoProcessesAreNeverLost) {
  LimnerSandbox box;
  ASSERT_EQ(box.Run({"register"}).exitCode, 0);
  auto toggler = [&](std::map<std::string, int>& printed) {
    for (int i = 0; i < 100; ++i) {
      const auto run = box.Run({"toggle-all-as-parts"});
      ++printed[run.exitCode == 0 ? run.out : "failed: " + run.err];
    }
  };
  std::map<std::string, int> first, second;
  // LimnerSandbox::Run is not made for threads (one output file per folder), so the
  // second toggler runs in a sandbox of its own on the same registry.
  LimnerSandbox other;
  // The other thread runs on while this one forks, so the child may only make calls that
  // take no lock (no allocation): its path and environment are made before the fork.
  const std::string outPath = (other.Folder() / "out").string();
  const std::vector<std::string> replaced{"LIMNER_REGISTRY=" + box.Registry().string()};
  std::vector<char*> environment = EnvironmentWith(replaced);
  auto otherToggler = [&](std::map<std::string, int>& printed) {
    for (int i = 0; i < 100; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        execle(LIMNER_CLI_PATH, LIMNER_CLI_PATH, "toggle-all-as-parts", nullptr,
               environment.data());
        _exit(127);
      }
      const int code = Wait(pid);
      ++printed[code == 0 ? ReadFileBytes(other.Folder() / "out") : "failed"];
    }
  };
  std::thread a([&] { toggler(first); });
  std::thread b([&] { otherToggler(second); });
  a.join();
  b.join();
  std::map<std::string, int> all = first;
  for (const auto& [line, count] : second) all[line] += count;
  EXPECT_EQ(all, (std::map<std::string, int>{{"extract all as parts: off\n", 100},
                                             {"extract all as parts: on\n", 100}}));
}

// Runs limner with its address space capped, so that memory runs out somewhere on the
// way; gives the exit code, or 128 + the signal, and what it printed on stderr.
std::pair<int, std::string> RunWithMemoryLimit(const fs::path& folder,
                                               const std::vector<std::string>& arguments,
                                               const fs::path& registry, rlim_t bytes) {
  std::vector<std::string> args{LIMNER_CLI_PATH};
  args.insert(args.end(), arguments.begin(), arguments.end());
  const fs::path err = folder / ".limited-stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    const int errors = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(null, 0);
    dup2(null, 1);
    dup2(errors, 2);
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("LIMNER_REGISTRY", registry.c_str(), 1);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  const int code = Wait(pid);
  std::string printed = ReadFileBytes(err);
  fs::remove(err);
  return {code, printed};
}

#if defined(__SANITIZE_ADDRESS__)
#define LIMNER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LIMNER_ASAN 1
#endif
#endif

// Memory that runs out anywhere in an extraction ends it with a message that says so
// and exit code 1, and the old file stays: nothing is published.
TEST(FileSafety, OutOfMemoryPublishesNothingAndSaysSo) {
#ifdef LIMNER_ASAN
  GTEST_SKIP() << "the address sanitizer needs more address space than any cap leaves";
#endif
  LimnerSandbox box;
  BigDrawing(box, 40000);
  const fs::path target = box.Folder() / "big.sym";
  const std::vector<std::string> arguments{"extract", "big.dxf", "--batch", "--choose",
                                           "symbol",  "-o",      "big.sym"};
  ASSERT_EQ(box.Run(arguments).exitCode, 0);
  const Written whole = ReadSymbol(target);
  int ranOut = 0;
  // Fine steps where a lean run ends: the band of caps that the program starts under but
  // the extraction does not fit in is some tens of megabytes wide.
  for (rlim_t megabytes = 40; megabytes <= 1200; megabytes += megabytes < 240 ? 10 : 40) {
    WriteBytes(target, kOldBytes);
    const auto [code, printed] =
        RunWithMemoryLimit(box.Folder(), arguments, box.Registry(), megabytes << 20);
    SCOPED_TRACE(std::to_string(megabytes) + " MB: exit " + std::to_string(code) + ": " + printed);
    if (code == 0) {
      const Written written = ReadSymbol(target);
      EXPECT_EQ(written.entities, whole.entities);
      EXPECT_EQ(written.properties, whole.properties);
    } else {
      EXPECT_EQ(ReadFileBytes(target), kOldBytes);
      if (printed.find("limner: out of memory while ") != std::string::npos) {
        EXPECT_EQ(code, 1);
        ++ranOut;
      }
    }
    EXPECT_EQ(Temporaries(box.Folder()), std::vector<std::string>{});
  }
  EXPECT_GT(ranOut, 0);
}

}  // namespace
