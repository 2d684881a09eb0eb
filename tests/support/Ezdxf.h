#pragma once

// Runs Debian's /usr/bin/python3 with ezdxf, the independent reader the tests
// compare with. Not the python3 first on PATH: that one may lack ezdxf.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

inline constexpr const char* kSystemPython = "/usr/bin/python3";

// The output of a shell command, and its exit status.
inline std::string RunCommand(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return output;
  }
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  int raw = ::pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

// One word for the shell, whatever it holds.
inline std::string ShellWord(const std::string& text) {
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

inline bool EzdxfAvailable() {
  if (::access(kSystemPython, X_OK) != 0) return false;
  int status = 0;
  RunCommand(std::string(kSystemPython) + " -c 'import ezdxf' 2>&1", status);
  return status == 0;
}

// Runs a Python script file with ezdxf at hand: what it printed on standard output and
// standard error together, and its exit status.
inline std::string RunEzdxfScript(const std::filesystem::path& script,
                                  const std::vector<std::string>& arguments, int& status) {
  // Appended piece by piece: GCC's -Wrestrict misfires at -O3 on "literal" + temporary.
  std::string command = kSystemPython;
  command += ' ';
  command += ShellWord(script.string());
  for (const auto& argument : arguments) {
    command += ' ';
    command += ShellWord(argument);
  }
  command += " 2>&1";
  return RunCommand(command, status);
}

}  // namespace test_support
