/*
 * Adds an "index" subcommand that turns a folder of symbol files into one HTML page.
 * AddIndexCommand hands back the subcommand, a step that declares its options and a step that runs
 * it; the options must be declared before the command line is parsed. RunIndex then collects the
 * content, builds the page and replaces the file.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "cli/Commands.h"
#include "cli/IndexPage.h"
#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/AtomicFile.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

struct IndexOptions {
  std::string folder;
  std::string output;
  std::string report;
};

int RunIndex(const IndexOptions& options) {
  const fs::path page =
      options.output.empty() ? fs::path(options.folder) / "index.html" : fs::path(options.output);
  std::optional<fs::path> report;
  if (!options.report.empty()) report = options.report;
  try {
    // "-o page.html" has an empty parent path, so "." stands for it. Everything is collected
    // before ReplaceFile, so an unreadable report leaves an existing page as it was.
    const IndexContent content =
        CollectIndex(options.folder, page.parent_path().empty() ? "." : page.parent_path(), report);
    dxf::writer::ReplaceFile(page.string(), IndexHtml(content));
    std::fprintf(stderr, "limner: wrote %s (%zu symbol files)\n", page.c_str(),
                 content.entries.size());
  } catch (const dxf::WriteError& error) {
    std::fprintf(stderr, "limner: %s\n", error.what());
    return kExitNothingWritten;
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "limner: %s\n", error.what());
    return kExitNothingWritten;
  }
  return kExitWritten;
}

}  // namespace

Command AddIndexCommand(CLI::App& app) {
  // Shared because both lambdas use the options after this function has returned.
  auto options = std::make_shared<IndexOptions>();
  auto* sub =
      app.add_subcommand("index", "write one HTML page that shows a folder of symbol files");
  const auto addOptions = [=] {
    sub->add_option("FOLDER", options->folder, "the folder of .sym files (searched recursively)")
        ->required()
        ->check(CLI::ExistingDirectory);
    sub->add_option("-o,--output", options->output,
                    "the page to write (default FOLDER/index.html)");
    sub->add_option("--report", options->report,
                    "the --report of the extraction, to show each symbol's findings")
        ->check(CLI::ExistingFile);
  };
  return {{sub}, addOptions, [=] {
            // -1 means another subcommand was given; it is no exit code.
            if (!sub->parsed()) return -1;
            return RunIndex(*options);
          }};
}

}  // namespace cli
