#include <CLI/CLI.hpp>
#include <cstdio>

#include "cli/CommandNames.h"
#include "cli/CommandRun.h"
#include "cli/Commands.h"
#include "cli/LibraryLocation.h"
#include "engine/host/Host.h"
#include "engine/host/LimnerApplication.h"

namespace cli {

Runner AddToggleCommand(CLI::App& app) {
  auto* sub = app.add_subcommand(
      "toggle-all-as-parts",
      "switch the option that names every piece of geometry as a connector part");
  return [=]() {
    if (!sub->parsed()) return -1;
    engine::Host host;
    RunCommandClass(host, kExtractAllAsPartsProgId, kExtractAllAsPartsInterfaceResource,
                    DefaultLibraryPath());
    const bool on = host::IsTrue(host.Limner()->ExtractAllAsPartsOption());
    std::printf("extract all as parts: %s\n", on ? "on" : "off");
    return host.Reporter().Reports().empty() ? 0 : kExitNothingWritten;
  };
}

}  // namespace cli
