// What a large run leaves once it has ended: nothing that holds its memory or files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/LimnerRun.h"

namespace {

namespace fs = std::filesystem;

// Enough lines that the run holds some tens of megabytes at its peak.
void WriteManyLines(const fs::path& file, int count) {
  std::ofstream out(file);
  out << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < count; ++i) {
    out << "0\nLINE\n8\nSYMBOL\n10\n" << i << "\n20\n0\n11\n" << i << "\n21\n1\n";
  }
  out << "0\nENDSEC\n0\nEOF\n";
}

// Processes whose command line names `mark`: a process that shares the program's
// memory shows the program's command line.
int ProcessesNaming(const std::string& mark) {
  int found = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (line.find(mark) != std::string::npos) ++found;
  }
  return found;
}

TEST(Exit, ALargeExtractionLeavesNoProcessBehindOnceItHasEnded) {
  LimnerSandbox box;
  WriteManyLines(box.Folder() / "many.dxf", 150000);
  const std::string output = "many-lines-" + std::to_string(::getpid()) + ".sym";
  // Returns once the program has ended and nothing holds its output pipes any more.
  const auto run = box.Run({"extract", "many.dxf", "--batch", "--choose", "symbol", "-o", output});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string written = ReadFileBytes(box.Folder() / output);
  EXPECT_EQ(written.substr(written.size() - 4), "EOF\n");
  // Whatever takes the memory apart goes on its own; a generous wait, never a timing.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ProcessesNaming(output) > 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ProcessesNaming(output), 0);
}

}  // namespace
