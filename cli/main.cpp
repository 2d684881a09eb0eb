#include <CLI/CLI.hpp>
#include <clocale>
#include <cstdio>
#include <exception>
#include <vector>

#include "cli/Commands.h"
#include "cli/Surface.h"

int main(int argc, char** argv) {
  // The user's locale decides number formatting in the dialogs, as on a desktop.
  std::setlocale(LC_ALL, "");
  CLI::App app{"limner: turn symbol drawings (DXF) into Limner symbol files"};
  app.require_subcommand(1);
  std::vector<cli::Runner> runners;
  runners.push_back(cli::AddRegisterCommands(app));
  runners.push_back(cli::AddToggleCommand(app));
  runners.push_back(cli::AddExtractCommand(app));
  runners.push_back(cli::AddShowCommand(app));
  runners.push_back(cli::AddIndexCommand(app));
  cli::PrepareSurface(app);
  if (const auto answered = cli::Preflight(app, argc, argv)) return *answered;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error);
    return code == 0 ? 0 : cli::kExitUsage;
  }
  try {
    for (auto& run : runners) {
      if (run) {
        if (const int code = run(); code >= 0) return code;
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "limner: %s\n", error.what());
    return cli::kExitNothingWritten;
  }
  return cli::kExitUsage;
}
