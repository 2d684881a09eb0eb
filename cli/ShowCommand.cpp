#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "cli/Commands.h"
#include "cli/SymbolSummary.h"
#include "engine/dxf/DxfReader.h"

namespace cli {

Runner AddShowCommand(CLI::App& app) {
  auto file = std::make_shared<std::string>();
  auto json = std::make_shared<bool>(false);
  auto* sub = app.add_subcommand("show", "tell what a symbol file holds");
  sub->add_option("FILE", *file, "the symbol file (.sym)")->required();
  sub->add_flag("--json", *json, "print it as JSON");
  return [=]() {
    if (!sub->parsed()) return -1;
    dxf::Drawing drawing;
    try {
      drawing = dxf::ReadFile(*file);
    } catch (const dxf::ReadError& error) {
      std::fprintf(stderr, "limner: %s\n", error.what());
      return kExitUnreadableDrawing;
    }
    const SymbolSummary summary = Summarize(*file, drawing);
    const std::string text = *json ? ToJson(summary).dump(2) + "\n" : ToText(summary);
    std::fputs(text.c_str(), stdout);
    return 0;
  };
}

}  // namespace cli
