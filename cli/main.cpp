#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Surface.h"
#include "cli/TeardownHolder.h"
#include "cli/UserLocale.h"

int main(int argc, char** argv) {
  // The user's locale decides the character set, numbers and system messages, as on a
  // desktop.
  cli::UseUserLocale();
  // Never torn down: the process ends right after it, and freeing the parser piece by
  // piece would only cost the run time.
  static CLI::App* const parser =
      new CLI::App{"limner: turn symbol drawings (DXF) into Limner symbol files"};
  CLI::App& app = *parser;
  app.require_subcommand(1);
  std::vector<cli::Command> commands;
  commands.push_back(cli::AddRegisterCommands(app));
  commands.push_back(cli::AddToggleCommand(app));
  commands.push_back(cli::AddExtractCommand(app));
  commands.push_back(cli::AddShowCommand(app));
  commands.push_back(cli::AddIndexCommand(app));
  // Only a command named first is ever parsed; anything else (help on every command,
  // the man page, the completions, a mistyped command) may need every command's options.
  const std::string first = argc > 1 ? argv[1] : "";
  const auto named = std::find_if(commands.begin(), commands.end(), [&](const cli::Command& c) {
    return std::any_of(c.subcommands.begin(), c.subcommands.end(),
                       [&](const CLI::App* sub) { return sub->get_name() == first; });
  });
  std::vector<CLI::App*> prepared;
  for (auto& command : commands) {
    if (named != commands.end() && &command != &*named) continue;
    command.addOptions();
    prepared.insert(prepared.end(), command.subcommands.begin(), command.subcommands.end());
  }
  cli::PrepareSurface(app, prepared);
  if (const auto answered = cli::Preflight(app, argc, argv)) return *answered;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error);
    return code == 0 ? 0 : cli::kExitUsage;
  }
  try {
    for (auto& command : commands) {
      if (const int code = command.run(); code >= 0) {
        cli::LeaveTeardownBehind();
        return code;
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "limner: %s\n", error.what());
    return cli::kExitNothingWritten;
  }
  return cli::kExitUsage;
}
