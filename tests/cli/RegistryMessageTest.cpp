// A registry that cannot be used is named, with the reason, in the user's words.
#include <gtest/gtest.h>

#include <fstream>

#include "support/LimnerRun.h"

namespace {

// One way to make the registry unusable: prepare spoils the place in the sandbox where
// relativeFile points, and reason is the text that must explain it.
struct BrokenRegistry {
  const char* name;
  std::string relativeFile;  // the registry, inside the sandbox
  std::function<void(const std::filesystem::path& folder)> prepare;
  std::string reason;
};

class RegistryMessage : public ::testing::TestWithParam<BrokenRegistry> {};

TEST_P(RegistryMessage, NamesTheRegistryFileAndWhy) {
  const BrokenRegistry& c = GetParam();
  LimnerSandbox box;
  c.prepare(box.Folder());
  const std::string file = (box.Folder() / c.relativeFile).string();
  const auto drawing = box.Example("resistor.dxf");
  // An extraction registers the library too when it has to, so both commands must end in the same
  // message.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"register"},
        std::vector<std::string>{"extract", drawing.string(), "--batch", "-o", "r.sym"}}) {
    // Run directly, not through the sandbox's own Run, because the registry path comes from the
    // case.
    const auto run = RunProgram(LIMNER_CLI_PATH, arguments, {"LIMNER_REGISTRY=" + file});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("limner: cannot register the command library "), std::string::npos)
        << run.err;
    const auto where = run.err.find(" in the registry " + file + ": ");
    EXPECT_NE(where, std::string::npos) << run.err;
    // The search starts at the registry's name, so the reason must follow it. If the name was not
    // found, this fails as well.
    EXPECT_NE(run.err.find(c.reason, where), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(box.Folder() / "r.sym"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryMessage,
    ::testing::Values(BrokenRegistry{"NotADatabase", "registry.sqlite",
                                     [](const std::filesystem::path& folder) {
                                       // Text without an SQLite header: the file can be opened,
                                       // but SQLite rejects its content.
                                       std::ofstream(folder / "registry.sqlite")
                                           << "not a registry at all\n";
                                     },
                                     "file is not a database"},
                      BrokenRegistry{"FileWhereItsFolderShouldBe", "plain/registry.sqlite",
                                     [](const std::filesystem::path& folder) {
                                       // A regular file named plain takes the place of the folder,
                                       // so plain/registry.sqlite can neither be opened nor
                                       // created.
                                       std::ofstream(folder / "plain") << "a file\n";
                                     },
                                     "plain is not a folder"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
