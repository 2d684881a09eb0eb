#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/BatchPresenter.h"
#include "cli/CommandNames.h"
#include "cli/CommandRun.h"
#include "cli/Commands.h"
#include "cli/LibraryLocation.h"
#include "cli/RunReport.h"
#include "cli/Selection.h"
#include "cli/UiChoice.h"
#include "engine/host/Document.h"
#include "engine/host/Host.h"
#include "engine/host/LimnerApplication.h"
#include "engine/model/Model.h"
#include "platform/Strings.h"
#include "platform/ui/WindowRuntime.h"

namespace cli {
namespace {

struct ExtractOptions {
  std::string drawing;
  std::string window;
  std::vector<std::string> layers;
  bool batch = false;
  std::string ui;
  std::string choose = "cancel";
  std::string output;
  std::string outDir;
  std::string allAsParts;
  std::string report;
  bool trace = false;
};

std::string LeftOutText(const std::map<std::string, int>& leftOut) {
  std::ostringstream text;
  const char* joiner = "";
  for (const auto& [kind, count] : leftOut) {
    text << joiner << count << " " << kind;
    joiner = ", ";
  }
  return text.str();
}

// Empty, with the reason in `error`, when the way the user asked for cannot be had.
std::shared_ptr<platform::Presenter> ChoosePresenter(const ExtractOptions& options,
                                                     std::shared_ptr<BatchPresenter>& batch,
                                                     std::string& error) {
  if (!options.batch) {
    UiChoice ui = ChooseUi(options.ui);
    if (!ui.note.empty()) std::fprintf(stderr, "limner: %s\n", ui.note.c_str());
    error = ui.error;
    if (!error.empty() || ui.presenter) return ui.presenter;
  }
  const auto choice = options.choose == "symbol"  ? BatchPresenter::Choice::Symbol
                      : options.choose == "label" ? BatchPresenter::Choice::Label
                                                  : BatchPresenter::Choice::Cancel;
  BatchPresenter::Output output;
  if (!options.output.empty()) output.file = options.output;
  if (!options.outDir.empty()) output.folder = options.outDir;
  batch = std::make_shared<BatchPresenter>(choice, output);
  return batch;
}

// The file the command had the host write: the answer of the last save dialog, when
// it is there and the library did not report that the host failed to write it.
std::optional<std::string> WrittenFile(const std::vector<platform::DialogEntry>& dialogs,
                                       const std::vector<engine::ErrorReport>& reports) {
  for (const auto& report : reports) {
    if (report.procedure == u"SaveSymbol") return std::nullopt;
  }
  for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
    if (const auto* save = std::get_if<platform::SaveDialogEntry>(&*it)) {
      if (!save->answer || save->answer->empty()) return std::nullopt;
      const std::filesystem::path file = platform::ToUtf8(*save->answer);
      std::error_code error;
      if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
      return std::filesystem::absolute(file).lexically_normal().string();
    }
  }
  return std::nullopt;
}

int RunExtract(const ExtractOptions& options) {
  std::optional<Window> window;
  if (!options.window.empty()) {
    window = ParseWindow(options.window);
    if (!window) {
      std::fprintf(stderr, "limner: --window takes X1,Y1,X2,Y2 (four numbers), not \"%s\"\n",
                   options.window.c_str());
      return kExitUsage;
    }
  }

  engine::Host host;
  host.Reporter().SetTracing(options.trace);
  std::shared_ptr<engine::Document> document;
  try {
    document = host.LoadDrawing(options.drawing);
  } catch (const host::HostError& error) {
    std::fprintf(stderr, "limner: %s\n", platform::ToUtf8(error.Description()).c_str());
    return kExitUnreadableDrawing;
  }
  const auto& leftOut = document->SourceDrawing().leftOut;
  if (!leftOut.empty()) {
    std::fprintf(stderr, "limner: left out of %s (not part of a symbol): %s\n",
                 options.drawing.c_str(), LeftOutText(leftOut).c_str());
  }

  auto model = host.ActiveModel();
  const int selected = Select(*model, window, options.layers);
  if (!options.allAsParts.empty()) host.Limner()->SetOptionOverride(options.allAsParts == "on");

  std::shared_ptr<BatchPresenter> batch;
  std::string uiError;
  auto presenter = ChoosePresenter(options, batch, uiError);
  if (!presenter) {
    std::fprintf(stderr, "limner: %s\n", uiError.c_str());
    return kExitUsage;
  }
  auto& runtime = platform::WindowRuntime::Instance();
  runtime.SetPresenter(std::move(presenter));
  runtime.Journal().Clear();
  RunCommandClass(host, kExtractProgId, kExtractInterfaceResource, DefaultLibraryPath());
  runtime.SetPresenter(nullptr);

  RunReport report;
  report.drawing = options.drawing;
  report.selected = selected;
  report.allAsParts = host::IsTrue(host.Limner()->ExtractAllAsPartsOption());
  report.leftOut = leftOut;
  report.dialogs = runtime.Journal().Entries();
  report.errorReports = host.Reporter().Reports();
  report.written = WrittenFile(report.dialogs, report.errorReports);
  if (batch && !batch->Refusal().empty())
    std::fprintf(stderr, "limner: %s\n", batch->Refusal().c_str());
  if (!options.report.empty()) WriteReport(report, options.report);
  if (report.written) std::fprintf(stderr, "limner: wrote %s\n", report.written->c_str());
  return report.written ? kExitWritten : kExitNothingWritten;
}

}  // namespace

Runner AddExtractCommand(CLI::App& app) {
  auto options = std::make_shared<ExtractOptions>();
  auto* sub = app.add_subcommand("extract", "turn the selection of a drawing into a symbol file");
  sub->add_option("DRAWING", options->drawing, "the DXF drawing")->required();
  sub->add_option("--window", options->window,
                  "select what lies wholly inside X1,Y1,X2,Y2 (default: everything)");
  sub->add_option("--layer", options->layers, "select what lies on this layer (repeatable)");
  sub->add_flag("--batch", options->batch, "answer the dialogs from the flags, ask nothing");
  sub->add_option("--ui", options->ui,
                  "who answers the dialogs (default: $LIMNER_UI, else desktop windows when "
                  "there is a display, else the terminal when there is one, else batch)")
      ->check(CLI::IsMember({"desktop", "terminal", "batch"}));
  sub->add_option("--choose", options->choose, "the results dialog's choice in batch")
      ->check(CLI::IsMember({"symbol", "label", "cancel"}));
  auto* out = sub->add_option("-o,--output", options->output, "the symbol file to write");
  sub->add_option("--out-dir", options->outDir, "write the suggested file name into this folder")
      ->excludes(out)
      ->check(CLI::ExistingDirectory);
  sub->add_option("--all-as-parts", options->allAsParts,
                  "name every piece of geometry as a connector part, for this run only")
      ->check(CLI::IsMember({"on", "off"}));
  sub->add_option("--report", options->report, "write a JSON account of the run (- for stdout)");
  sub->add_flag("--trace", options->trace, "also print the command's trace lines");
  return [=]() {
    if (!sub->parsed()) return -1;
    return RunExtract(*options);
  };
}

}  // namespace cli
