// The program as installed: copied into a prefix, moved elsewhere, run with nothing of
// the build tree in reach, against a registry that an older build left behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/LimnerRun.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto installed = RunProgram(
        LIMNER_CMAKE, {"--install", LIMNER_BUILD_DIR, "--prefix", (root_ / "first").string()});
    ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
    // Moved after installing: nothing may point at where it was put first.
    fs::rename(root_ / "first", root_ / "moved");
    prefix_ = root_ / "moved";
    fs::create_directory(root_ / "work");
  }

  LimnerResult Limner(const std::vector<std::string>& arguments,
                      std::vector<std::string> extraEnv = {}) const {
    std::vector<std::string> args{"-c", "cd \"$0\" && exec \"$@\"", (root_ / "work").string(),
                                  (prefix_ / "bin" / "limner").string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    extraEnv.insert(extraEnv.end(), {"LIMNER_REGISTRY=" + (root_ / "registry.sqlite").string(),
                                     "PATH=" + (prefix_ / "bin").string() + ":/usr/bin:/bin",
                                     "LD_LIBRARY_PATH=", "LIMNER_LIBRARY=", "LC_ALL=C.UTF-8"});
    return RunProgram("/bin/sh", args, extraEnv);
  }

  test_support::TempFolder root_;
  fs::path prefix_;
};

TEST_F(Installed, HasItsProgramLibrariesManPageCompletionsAndExamples) {
  for (const char* file :
       {"bin/limner", "lib/limner/KT380LMSymbolExtract.so", "lib/limner/liblimner_platform.so",
        "lib/limner/liblimner_render.so", "share/man/man1/limner.1.gz",
        "share/bash-completion/completions/limner", "share/zsh/vendor-completions/_limner",
        "share/doc/limner/examples/resistor.dxf"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix_ / file)) << file;
  }
}

TEST_F(Installed, RunsTheExampleWithItsOwnLibraryAndNothingOfTheBuildTree) {
  // An older build registered itself; the installed program must not load it.
  const auto older = RunProgram(LIMNER_CLI_PATH, {"register"},
                                {"LIMNER_REGISTRY=" + (root_ / "registry.sqlite").string()});
  ASSERT_EQ(older.exitCode, 0) << older.err;

  const std::string example = (prefix_ / "share/doc/limner/examples/resistor.dxf").string();
  const auto first =
      Limner({"extract", example, "--batch", "-o", "resistor.sym"}, {"LD_DEBUG=files,libs"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_TRUE(fs::is_regular_file(root_ / "work" / "resistor.sym"));
  // Every shared object the loader opened comes from the prefix or the system.
  EXPECT_EQ(first.err.find(std::string("file=") + LIMNER_BUILD_DIR), std::string::npos)
      << first.err;
  EXPECT_NE(
      first.err.find("file=" + (prefix_ / "bin/../lib/limner/liblimner_platform.so").string()),
      std::string::npos)
      << first.err;
  EXPECT_NE(first.err.find("file=" + (prefix_ / "lib/limner/KT380LMSymbolExtract.so").string()),
            std::string::npos)
      << first.err;
  EXPECT_NE(first.err.find("registered this program's own"), std::string::npos) << first.err;
  // An extraction draws nothing and edits no line: the renderer, the line editor and the
  // libraries under them stay out.
  for (const char* library : {"liblimner_render", "libcairo", "libpango", "libglib", "libedit"})
    EXPECT_EQ(first.err.find(library), std::string::npos) << library << " loaded";

  // Said once: the registry now names this program's library.
  const auto second = Limner({"extract", example, "--batch", "-o", "again.sym"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(second.err.find("registered"), std::string::npos) << second.err;

  const auto shown = Limner({"show", "resistor.sym"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_NE(shown.out.find("Resistor"), std::string::npos) << shown.out;
  // A picture loads the renderer, from the prefix.
  const auto drawn = Limner({"show", "resistor.sym", "--png", "resistor.png"}, {"LD_DEBUG=files"});
  ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
  EXPECT_TRUE(fs::is_regular_file(root_ / "work" / "resistor.png"));
  EXPECT_NE(drawn.err.find("file=" + (prefix_ / "lib/limner/liblimner_render.so").string()),
            std::string::npos)
      << drawn.err;
  const auto version = Limner({"--version"});
  EXPECT_EQ(version.out.rfind("limner ", 0), 0u) << version.out;
}

TEST_F(Installed, WithoutItsRendererStillExtractsAndSaysWhyItCannotDraw) {
  const fs::path renderer = prefix_ / "lib/limner/liblimner_render.so";
  ASSERT_TRUE(fs::remove(renderer));
  const std::string example = (prefix_ / "share/doc/limner/examples/resistor.dxf").string();
  const auto extracted = Limner({"extract", example, "--batch", "-o", "resistor.sym"});
  ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
  const auto told = Limner({"show", "resistor.sym"});
  EXPECT_EQ(told.exitCode, 0) << told.err;
  EXPECT_NE(told.out.find("Resistor"), std::string::npos) << told.out;

  const auto drawn = Limner({"show", "resistor.sym", "--png", "resistor.png", "--svg", "r.svg"});
  EXPECT_EQ(drawn.exitCode, 1);
  EXPECT_EQ(drawn.err, "limner: cannot load the picture renderer (" + renderer.string() +
                           "): cannot open shared object file: No such file or directory\n");
  EXPECT_FALSE(fs::exists(root_ / "work" / "resistor.png"));
  EXPECT_FALSE(fs::exists(root_ / "work" / "r.svg"));

  // The symbol is written; only its preview is not, and that is said.
  const auto previewed = Limner({"extract", example, "--batch", "-o", "again.sym", "--preview"});
  EXPECT_EQ(previewed.exitCode, 0) << previewed.err;
  EXPECT_TRUE(fs::is_regular_file(root_ / "work" / "again.sym"));
  EXPECT_FALSE(fs::exists(root_ / "work" / "again.png"));
  EXPECT_NE(previewed.err.find("preview not written: cannot load the picture renderer"),
            std::string::npos)
      << previewed.err;
}

}  // namespace
