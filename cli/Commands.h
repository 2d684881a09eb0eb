#pragma once

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// Each subcommand of limner adds its options to the parser and returns the function
// that runs it with the parsed options, giving the process's exit code.
namespace cli {

using Runner = std::function<int()>;

Runner AddRegisterCommands(CLI::App& app);
Runner AddToggleCommand(CLI::App& app);
Runner AddExtractCommand(CLI::App& app);
Runner AddShowCommand(CLI::App& app);
Runner AddIndexCommand(CLI::App& app);

// Exit codes.
inline constexpr int kExitWritten = 0;
inline constexpr int kExitNothingWritten = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitUnreadableDrawing = 3;
// The symbol file was written, but the report (--report FILE) could not be.
inline constexpr int kExitReportFailed = 4;

}  // namespace cli
