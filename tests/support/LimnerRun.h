#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"

// Runs the limner program as a user would, in a folder of its own with a registry of
// its own, standard input from /dev/null.
struct LimnerResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class LimnerSandbox {
 public:
  LimnerSandbox();
  ~LimnerSandbox();
  LimnerSandbox(const LimnerSandbox&) = delete;
  LimnerSandbox& operator=(const LimnerSandbox&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path Registry() const { return folder_ / "registry.sqlite"; }
  // A bundled example drawing, copied into the folder.
  std::filesystem::path Example(const std::string& name) const;

  LimnerResult Run(const std::vector<std::string>& arguments) const;
  // Runs it unable to write into the folder (as another user when this one is root).
  LimnerResult RunWithoutWriteAccess(const std::vector<std::string>& arguments) const;

 private:
  std::vector<std::string> Environment() const;
  test_support::TempFolder temp_;
  std::filesystem::path folder_;
};

std::string ReadFileBytes(const std::filesystem::path& file);
// Runs a Python script with Debian's python3 (which has ezdxf); empty when it is missing.
std::string PythonPath();
// Runs any program with `extraEnv` added to this environment, in a folder of its own.
LimnerResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                        const std::vector<std::string>& extraEnv = {});
LimnerResult RunPython(const std::string& script, const std::vector<std::string>& arguments);
