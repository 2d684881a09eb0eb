#include <CLI/CLI.hpp>
#include <cstdio>

#include "cli/CommandNames.h"
#include "cli/CommandRun.h"
#include "cli/Commands.h"
#include "engine/host/Host.h"
#include "engine/host/LimnerApplication.h"
#include "platform/Registry.h"

namespace cli {

Command AddToggleCommand(CLI::App& app) {
  auto* sub = app.add_subcommand(
      "toggle-all-as-parts",
      "switch the option that names every piece of geometry as a connector part");
  return {{sub},
          [] {},
          [=] {
            if (!sub->parsed()) return -1;
            engine::Host host;
            // The command reads the option and stores its opposite: as one update of the
            // registry, so a toggle run at the same moment elsewhere is never lost.
            bool on = false;
            const platform::LONG locked = platform::RegUpdateAtomically([&] {
              RunCommandClass(host, kExtractAllAsPartsProgId, kExtractAllAsPartsInterfaceResource);
              // Read inside the update: afterwards another toggle may have switched it again.
              on = host::IsTrue(host.Limner()->ExtractAllAsPartsOption());
            });
            if (locked != platform::ERROR_SUCCESS) {
              std::fprintf(stderr, "limner: the option was not switched: registry error %d\n",
                           static_cast<int>(locked));
              return kExitNothingWritten;
            }
            std::printf("extract all as parts: %s\n", on ? "on" : "off");
            return host.Reporter().Reports().empty() ? 0 : kExitNothingWritten;
          }};
}

}  // namespace cli
