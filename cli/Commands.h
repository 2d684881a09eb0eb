#pragma once

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// Each command of limner adds its subcommand (or a pair that share their options) to the
// parser, and gives the function that adds its options and the one that runs it with
// the parsed options, giving the process's exit code (-1 when it was not chosen).
namespace cli {

using Runner = std::function<int()>;

struct Command {
  std::vector<CLI::App*> subcommands;
  // Only the command that is run needs its options, unless help on every command is
  // asked for: each option costs the start of a run some time.
  std::function<void()> addOptions;
  Runner run;
};

Command AddRegisterCommands(CLI::App& app);
Command AddToggleCommand(CLI::App& app);
Command AddExtractCommand(CLI::App& app);
Command AddShowCommand(CLI::App& app);
Command AddIndexCommand(CLI::App& app);

// Exit codes.
inline constexpr int kExitWritten = 0;
inline constexpr int kExitNothingWritten = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitUnreadableDrawing = 3;
// The symbol file was written, but the report (--report FILE) could not be.
inline constexpr int kExitReportFailed = 4;

}  // namespace cli
