/*
 * Runs the limner program with various flags and environments and checks its exit code, its
 * message, whether the symbol file was written and whether Qt was loaded. No window is ever shown:
 * a case names either no display or one that does not answer. Which libraries were opened is read
 * from the dynamic loader's own trace, which lands in the test's folder beside standard error and
 * the output file. The table at the end holds the cases, and one test body serves them all.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/desktop/DesktopSession.h"
#include "support/TempFolder.h"

namespace {

// How limner is asked to answer its dialogs, and what must come of it, all without a
// display that answers: a display named but not there is enough to be tempted.
struct UiCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  std::vector<std::string> flags;
  std::vector<std::string> env;
  // Also decides about the output: 0 requires resistor.sym to exist, and any other code requires
  // that it does not.
  int exitCode;
  const char* message;  // in standard error; empty: none expected
  bool loadsToolkit;
};

// GoogleTest finds this by argument type and uses it to print a failing case; without it the
// struct would appear as raw bytes.
void PrintTo(const UiCase& c, std::ostream* out) { *out << c.name; }

class UiChoice : public ::testing::TestWithParam<UiCase> {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(std::filesystem::path(LIMNER_SOURCE_DIR) / "examples/resistor.dxf",
                               folder_ / "resistor.dxf");
  }

  // The libraries the dynamic loader opened, as it tells them.
  std::string LoadedLibraries() const {
    // The loader adds the process id to the name it is given, as in ld.1234, so the files are
    // found by their prefix and their texts joined.
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      if (entry.path().filename().string().rfind("ld.", 0) != 0) continue;
      std::ifstream in(entry.path());
      std::ostringstream text;
      text << in.rdbuf();
      all += text.str();
    }
    return all;
  }

  test_support::TempFolder folder_;
};

// The shell takes the program's path as $0 and the rest, from extract on, as its arguments. exec
// puts limner in the shell's place, so the exit code is limner's own. RunTool keeps only standard
// output, so standard error goes to a file, and /dev/null as input means there is no terminal to
// ask on.
TEST_P(UiChoice, LoadsTheToolkitOnlyForTheDesktop) {
  const UiCase& c = GetParam();
  std::vector<std::string> command{"sh",
                                   "-c",
                                   "exec \"$0\" \"$@\" 2>\"$LIMNER_ERR\" </dev/null",
                                   LIMNER_CLI_PATH,
                                   "extract",
                                   (folder_ / "resistor.dxf").string(),
                                   "-o",
                                   (folder_ / "resistor.sym").string()};
  command.insert(command.end(), c.flags.begin(), c.flags.end());
  // The empty entries blank out whatever display or LIMNER_UI the tests themselves were started
  // with.
  std::vector<std::string> env{"LIMNER_REGISTRY=" + (folder_ / "registry.sqlite").string(),
                               "LIMNER_ERR=" + (folder_ / "stderr").string(),
                               "LD_DEBUG=files",
                               "LD_DEBUG_OUTPUT=" + (folder_ / "ld").string(),
                               "LIMNER_UI=",
                               "WAYLAND_DISPLAY=",
                               "DISPLAY=",
                               "LC_ALL=C.UTF-8"};
  // A case's entries come last: DISPLAY=:77 has to take the place of the empty DISPLAY above.
  env.insert(env.end(), c.env.begin(), c.env.end());
  const test_support::Tool run = test_support::RunTool(command, env);
  std::ifstream errIn(folder_ / "stderr");
  std::ostringstream err;
  err << errIn.rdbuf();
  EXPECT_EQ(run.exitCode, c.exitCode) << err.str();
  // An empty message means that standard error is not checked.
  if (*c.message != '\0') {
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
  const std::string loaded = LoadedLibraries();
  // Without a trace the search for Qt would find nothing and pass wherever no toolkit is expected,
  // so the trace must first show a library of limner's own.
  ASSERT_NE(loaded.find("limner_platform"), std::string::npos) << "the loader said nothing";
  // Checked both ways: Qt must be absent from a batch run and present where a window was tried.
  EXPECT_EQ(loaded.find("libQt6Widgets") != std::string::npos, c.loadsToolkit);
  EXPECT_EQ(std::filesystem::exists(folder_ / "resistor.sym"), c.exitCode == 0);
}

// Qt is expected only where a display is named and the desktop is asked for or left as the
// default. Asked for outright, a dead display ends in exit code 2; as the default it leaves a
// message, and --choose symbol still answers with exit code 0. With no display named, --ui desktop
// is refused before Qt is loaded.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiChoice,
    ::testing::Values(UiCase{"BatchFlagWithADisplayNamed",
                             {"--batch", "--choose", "symbol"},
                             {"DISPLAY=:77"},
                             0,
                             "",
                             false},
                      UiCase{"UiBatchWithADisplayNamed",
                             {"--ui", "batch", "--choose", "symbol"},
                             {"DISPLAY=:77"},
                             0,
                             "",
                             false},
                      UiCase{"LimnerUiBatchWithADisplayNamed",
                             {"--choose", "symbol"},
                             {"DISPLAY=:77", "LIMNER_UI=batch"},
                             0,
                             "",
                             false},
                      UiCase{"NoDisplayNoTerminal", {"--choose", "symbol"}, {}, 0, "", false},
                      UiCase{"DesktopAskedWithoutADisplay",
                             {"--ui", "desktop"},
                             {},
                             2,
                             "--ui desktop: no display",
                             false},
                      UiCase{"DesktopAskedOnADisplayThatIsNotThere",
                             {"--ui", "desktop"},
                             {"DISPLAY=:77"},
                             2,
                             "cannot connect to the X display \":77\"",
                             true},
                      UiCase{"DefaultOnADisplayThatIsNotThereFallsBackToTheFlags",
                             {"--choose", "symbol"},
                             {"DISPLAY=:77"},
                             0,
                             "no desktop windows: cannot connect",
                             true},
                      UiCase{"UnknownLimnerUi",
                             {},
                             {"LIMNER_UI=windows"},
                             2,
                             "LIMNER_UI must be desktop, terminal or batch, not \"windows\"",
                             false},
                      UiCase{"UnknownUiFlag", {"--ui", "windows"}, {}, 2, "--ui", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
