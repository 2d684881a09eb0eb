/*
 * Defines the extract subcommand and carries out its run. The options are bound to one shared
 * structure that the parser fills and the runner reads afterwards. A run first refuses bad
 * arguments, then hands several drawings to their own routine or builds a job for a single one.
 * The outcome of that job is told as lines on stderr, an exit code and, if asked for, a JSON
 * report. The report comes last, because it describes what the extraction did.
 */
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "cli/Commands.h"
#include "cli/ExtractOptions.h"
#include "cli/Extraction.h"
#include "cli/OutputPaths.h"
#include "cli/RunReport.h"
#include "cli/Selection.h"
#include "cli/SeveralDrawings.h"
#include "cli/UiChoice.h"

namespace cli {
namespace {

int RunExtract(const ExtractOptions& options) {
  std::optional<Window> window;
  if (!options.window.empty()) {
    // Without --window the optional stays empty, which is not an error; text that does not parse
    // ends the run with exit code 2.
    window = ParseWindow(options.window);
    if (!window) {
      std::fprintf(stderr, "limner: --window takes X1,Y1,X2,Y2 (four numbers), not \"%s\"\n",
                   options.window.c_str());
      return kExitUsage;
    }
  }
  // Checked before any work: a run that could not write what it was asked to writes
  // nothing at all.
  if (auto refused =
          WhyNotReport(options.report, options.drawings, options.output, options.force)) {
    std::fprintf(stderr, "limner: %s\n", OneLineText(*refused).c_str());
    return kExitUsage;
  }
  // Past this line there is exactly one drawing: the parser requires at least one, and more than
  // one, or a folder, has left here. That is what makes front() below valid.
  if (IsSeveralDrawings(options.drawings)) return RunSeveralDrawings(options, window);
  if (!options.output.empty()) {
    if (auto refused = WhyNotOutput(options.output, options.force)) {
      std::fprintf(stderr, "limner: %s\n", OneLineText(*refused).c_str());
      return kExitUsage;
    }
  }

  ExtractionJob job;
  job.drawing = options.drawings.front();
  job.window = window;
  job.layers = options.layers;
  job.noInput = options.noInput;
  // With --batch or --no-input ChooseUi is not called, so --ui has no effect on a single drawing.
  if (!options.batch && !options.noInput) {
    UiChoice ui = ChooseUi(options.ui);
    if (!ui.error.empty()) {
      std::fprintf(stderr, "limner: %s\n", ui.error.c_str());
      return kExitUsage;
    }
    if (!ui.note.empty()) std::fprintf(stderr, "limner: %s\n", ui.note.c_str());
    // In an interactive job the person has seen the dialogs, so ExtractDrawing does not repeat
    // them as facts. If the presenter is null, it turns to the controlling terminal instead.
    job.interactive = ui.ui != Ui::Batch;
    job.presenter = std::move(ui.presenter);
  }
  job.choose = options.choose;
  // At most one of the two is set, since the parser makes --out-dir and -o exclude each other.
  if (!options.output.empty()) job.outputFile = options.output;
  if (!options.outDir.empty()) job.outputFolder = options.outDir;
  job.allAsParts = options.allAsParts;
  // Besides the trace lines, this flag switches error lines to the long form with procedure,
  // number and source.
  job.trace = options.trace || options.verbose;
  job.replaceReadOnly = options.force;
  // A suggested name (with --out-dir) is only known during the run: the symbol is not
  // written over the report's file either.
  if (!options.report.empty() && options.report != "-") {
    // Gives the reason for keeping off a file, or empty text when the file is not the report's.
    // The report path is copied into the lambda, so it does not depend on the options staying
    // alive.
    job.claim = [report = options.report](const std::string& file) {
      return SameFile(file, report) ? "it is the report file " + report : std::string();
    };
  }
  job.preview = options.preview;
  // The process ends soon after this one job, so its documents are held until then and the
  // libraries are not unloaded.
  job.keepUntilExit = true;
  ExtractionOutcome outcome;
  try {
    outcome = ExtractDrawing(job);
  } catch (const std::bad_alloc&) {
    // Nothing was published: the symbol reaches its file only in the one replace at
    // the end, which a failure before or during it never makes.
    std::fprintf(stderr, "limner: out of memory while %s\n", ExtractionActivity());
    return kExitNothingWritten;
  }
  for (const auto& fact : outcome.facts) {
    // With --quiet even the "wrote" line is dropped, as it is an Info fact; the exit code still
    // tells success.
    if (options.quiet && fact.kind != Fact::Kind::Error) continue;
    std::fprintf(stderr, "%s\n", FactLine(options.drawings.front(), fact).c_str());
  }
  const int code = ExitCodeOf(outcome.status);
  // An unreadable drawing returns from ExtractDrawing before a report is made, so nothing is
  // written here and exit code 3 stands.
  if (!options.report.empty() && !outcome.report.is_null()) {
    // A report that fails now never hides the symbol written: "wrote" is out already,
    // and the exit code tells the report's failure apart.
    try {
      // Compares with the file really written, whose name may have been settled only during the
      // run. The throw is caught below and so ends like any failed report.
      if (outcome.output && options.report != "-" && SameFile(*outcome.output, options.report)) {
        throw std::runtime_error("the report " + options.report +
                                 " would replace the symbol file just written");
      }
      WriteReportText(JsonText(outcome.report, 2) + "\n", options.report, options.force);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "limner: report not written: %s\n", OneLineText(error.what()).c_str());
      // Only a success is changed by a failed report: 0 becomes 4, while 1 or 3 is kept, because
      // the missing symbol matters more.
      return code == kExitWritten ? kExitReportFailed : code;
    }
  }
  return code;
}

// The parser keeps references to these fields and fills them while parsing, so the structure must
// outlive the parse. Values outside an IsMember list are refused there and never reach RunExtract.
void AddExtractOptions(CLI::App* sub, ExtractOptions* options) {
  sub->add_option("DRAWING", options->drawings,
                  "DXF drawings, or folders searched for *.dxf in any letter case; several are "
                  "converted unattended, each in a process of its own, -o refused")
      ->required();
  sub->add_option("--window", options->window,
                  "select what lies wholly inside X1,Y1,X2,Y2 (default: everything)");
  sub->add_option("--layer", options->layers, "select what lies on this layer (repeatable)");
  sub->add_flag("--batch", options->batch, "answer the dialogs from the flags, ask nothing");
  sub->add_option("--ui", options->ui,
                  "who answers the dialogs (default: $LIMNER_UI, else desktop windows when "
                  "there is a display, else the terminal when there is one, else batch)")
      ->check(CLI::IsMember({"desktop", "terminal", "batch"}));
  sub->add_flag("--no-input", options->noInput,
                "ask nothing, and fail where an answer no flag gives would be needed");
  sub->add_option("--choose", options->choose, "answer the results dialog with this choice")
      ->check(CLI::IsMember({"symbol", "label", "cancel"}));
  auto* out = sub->add_option(
      "-o,--output", options->output,
      "the symbol file to write (a symbolic link is followed: its target is replaced)");
  sub->add_option("--out-dir", options->outDir, "write the suggested file name into this folder")
      ->excludes(out)
      ->check(CLI::ExistingDirectory);
  sub->add_option("--all-as-parts", options->allAsParts,
                  "name every piece of geometry as a connector part, for this run only")
      ->check(CLI::IsMember({"on", "off"}));
  sub->add_option("--report", options->report,
                  "write a JSON account of the run (- for stdout); never the drawing or the "
                  "output");
  sub->add_flag("--force", options->force,
                "replace a read-only output or report file (only regular files are ever "
                "replaced; a symbolic link is followed and its target replaced)");
  sub->add_flag("--trace", options->trace, "also print the command's trace lines");
  sub->add_flag("--preview", options->preview, "also draw NAME.png beside every NAME.sym written");
  AddSeveralDrawingsOptions(*sub, *options);
}

}  // namespace

Command AddExtractCommand(CLI::App& app) {
  auto options = std::make_shared<ExtractOptions>();
  auto* sub = app.add_subcommand("extract", "turn the selection of a drawing into a symbol file");
  // Both lambdas copy the shared pointer, so the options live as long as the returned command
  // does. The subcommand pointer is owned by the app, which must therefore outlive them. The
  // options have to be added before parsing, or the flags would be unknown.
  return {{sub},
          [=] { AddExtractOptions(sub, options.get()); },
          [=] {
            if (!sub->parsed()) return -1;
            return RunExtract(*options);
          }};
}

}  // namespace cli
