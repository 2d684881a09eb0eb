/*
 * Registers the show command and holds its run. The returned Command carries the subcommand, a
 * function that declares its options and a function that runs it. Both functions share one
 * ShowOptions: parsing fills it, so the options must be declared before the parse and the run
 * called after it. The run reads the file, summarizes it, then prints the summary or draws
 * pictures, and gives back an exit code.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "cli/Commands.h"
#include "cli/RunReport.h"
#include "cli/Surface.h"
#include "cli/SymbolPicture.h"
#include "cli/SymbolSummary.h"
#include "engine/dxf/DxfReader.h"
#include "platform/ui/TerminalText.h"

namespace cli {
namespace {

struct ShowOptions {
  std::string file;
  bool json = false;
  std::string svg;
  std::string png;
  int size = kDefaultPictureSize;
};

}  // namespace

Command AddShowCommand(CLI::App& app) {
  // CLI11 keeps references to these fields and both lambdas outlive this call, so each lambda's
  // copy of the pointer keeps the struct alive.
  auto options = std::make_shared<ShowOptions>();
  auto* sub = app.add_subcommand("show", "tell what a symbol file holds, or draw it");
  const auto addOptions = [=] {
    sub->add_option("FILE", options->file, "the symbol file (.sym)")->required();
    sub->add_flag("--json", options->json, "print it as JSON");
    sub->add_option("--svg", options->svg,
                    "draw it as an SVG picture into this file (- for stdout)");
    sub->add_option("--png", options->png,
                    "draw it as a PNG picture into this file (- for stdout)");
    sub->add_option("--size", options->size, "the picture's width and height in pixels")
        ->check(CLI::Range(render::kMinSize, render::kMaxSize));
  };
  return {{sub}, addOptions, [=] {
            // -1 is not an exit code; it says that this command was not the one typed.
            if (!sub->parsed()) return -1;
            // Two pictures in one stream could not be told apart, so this is refused before the
            // file is read.
            if (options->svg == "-" && options->png == "-") {
              std::fprintf(stderr, "limner: --svg and --png cannot both go to standard output\n");
              return kExitUsage;
            }
            dxf::Drawing drawing;
            try {
              drawing = dxf::ReadFile(options->file);
            } catch (const dxf::ReadError& error) {
              std::fprintf(stderr, "limner: %s\n",
                           platform::terminal::EscapeControls(error.what()).c_str());
              return kExitUnreadableDrawing;
            }
            const SymbolSummary summary = Summarize(options->file, drawing);
            // The summary is printed only when no picture is asked for; --json matters only here.
            if (options->svg.empty() && options->png.empty()) {
              const std::string text =
                  options->json ? JsonText(ToJson(summary), 2) + "\n" : ToText(summary);
              return WriteStandardOutput(text) ? 0 : kExitNothingWritten;
            }
            try {
              // The renderer is loaded here; one that cannot be is said like a write that fails.
              const auto picture = PictureOf(summary, drawing, options->size);
              if (!options->svg.empty()) WritePictureBytes(picture->Svg(), options->svg);
              if (!options->png.empty()) WritePictureBytes(picture->Png(), options->png);
            } catch (const std::runtime_error& error) {
              std::fprintf(stderr, "limner: %s\n", error.what());
              return kExitNothingWritten;
            }
            return 0;
          }};
}

}  // namespace cli
