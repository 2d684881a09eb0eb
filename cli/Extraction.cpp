#include "cli/Extraction.h"

#include <cstdio>
#include <memory>
#include <sstream>

#include "cli/BatchPresenter.h"
#include "cli/CommandNames.h"
#include "cli/CommandRun.h"
#include "cli/Commands.h"
#include "cli/RunReport.h"
#include "cli/SymbolPicture.h"
#include "engine/host/Document.h"
#include "engine/host/Host.h"
#include "engine/host/LimnerApplication.h"
#include "engine/model/Model.h"
#include "platform/Strings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TerminalPresenter.h"
#include "platform/ui/TerminalText.h"
#include "platform/ui/WindowRuntime.h"

namespace cli {

void (*extractionHook)(const std::filesystem::path& drawing) = nullptr;

namespace {

thread_local const char* activity = "starting";

using Kind = Fact::Kind;
using Status = ExtractionOutcome::Status;
using platform::ToUtf8;

// The results dialog's buttons, as the form answers them.
constexpr std::int32_t kChoseSymbol = 6;
constexpr std::int32_t kChoseLabel = 7;

std::string LeftOutText(const std::map<std::string, int>& leftOut) {
  std::ostringstream text;
  const char* joiner = "";
  for (const auto& [kind, count] : leftOut) {
    text << joiner << count << " " << kind;
    joiner = ", ";
  }
  return text.str();
}

std::shared_ptr<platform::Presenter> ChoosePresenter(const ExtractionJob& job,
                                                     std::shared_ptr<BatchPresenter>& batch) {
  const auto choice = job.choose == "symbol"  ? BatchPresenter::Choice::Symbol
                      : job.choose == "label" ? BatchPresenter::Choice::Label
                                              : BatchPresenter::Choice::Cancel;
  BatchPresenter::Output output;
  output.file = job.outputFile;
  output.folder = job.outputFolder;
  if (job.nameAfterDrawing) output.fallbackName = job.drawing.stem().string() + ".sym";
  output.claim = job.claim;
  batch = std::make_shared<BatchPresenter>(choice, output);
  // Flags answer their dialogs on a terminal too; the person is asked the rest.
  BatchPresenter::Fallback fallback;
  if (job.interactive) {
    fallback.person =
        job.presenter ? job.presenter : platform::TerminalPresenter::ForControllingTerminal();
  }
  fallback.choiceGiven = !job.choose.empty();
  fallback.noInput = job.noInput;
  batch->SetFallback(fallback);
  return batch;
}

// The symbol file the host published whole for the command, as the host recorded it.
std::optional<std::string> WrittenFile(const engine::DocumentCollection& documents) {
  const auto& publications = documents.Publications();
  for (auto it = publications.rbegin(); it != publications.rend(); ++it) {
    if (it->completed) return std::filesystem::absolute(it->file).lexically_normal().string();
  }
  return std::nullopt;
}

// The host was asked for a symbol file and none reached the disk whole.
bool WriteFailed(const engine::DocumentCollection& documents) {
  return !documents.Publications().empty();
}

Fact DialogFact(const platform::DialogEntry& entry) {
  if (const auto* box = std::get_if<platform::MessageBoxEntry>(&entry)) {
    const bool error = (box->style & 0x70) == platform::kMbCritical;
    return {error ? Kind::Error : Kind::Warning,
            (error ? "error: " : "warning: ") + OneLineText(ToUtf8(box->text))};
  }
  if (const auto* window = std::get_if<platform::ModalWindowEntry>(&entry)) {
    const bool error = window->label == u"Error:";
    return {error ? Kind::Error : Kind::Warning,
            (error ? "error: " : "warning: ") + OneLineText(ToUtf8(window->text))};
  }
  return {Kind::Trace, {}};
}

// Why nothing was written, from what the run went through; the first cause that
// explains it wins.
std::pair<Status, std::string> WhyNotWritten(const ExtractionJob& job, int selected,
                                             const std::vector<platform::DialogEntry>& dialogs,
                                             const std::vector<engine::ErrorReport>& reports,
                                             const engine::DocumentCollection& documents,
                                             const std::string& refusal) {
  if (WriteFailed(documents)) return {Status::NotWritten, "the symbol file could not be written"};
  if (!refusal.empty()) return {Status::NotWritten, refusal};
  for (const auto& entry : dialogs) {
    if (const auto* box = std::get_if<platform::MessageBoxEntry>(&entry)) {
      if (box->text == u"You cannot extract a symbol to the same file")
        return {Status::NotWritten, "same file as the drawing"};
    }
  }
  for (const auto& entry : dialogs) {
    const auto* window = std::get_if<platform::ModalWindowEntry>(&entry);
    if (!window) continue;
    if (window->label == u"Error:") {
      return {Status::NotWritten,
              selected == 0 ? "nothing selected" : "no symbol geometry in the selection"};
    }
    if (window->result != kChoseSymbol && window->result != kChoseLabel) {
      if (job.interactive || !job.choose.empty()) return {Status::NotWritten, "cancelled"};
      return {Status::NeedsChoice,
              "needs a choice between symbol and label: pass --choose symbol|label"};
    }
  }
  for (const auto& report : reports) {
    return {Status::NotWritten, "the command failed: " + OneLineText(ToUtf8(report.description))};
  }
  for (const auto& entry : dialogs) {
    if (std::holds_alternative<platform::SaveDialogEntry>(entry))
      return {Status::NotWritten, "cancelled"};
  }
  return {Status::NotWritten, "the command ended without writing"};
}

// What a person needs of a report: what happened, without the procedure, the number
// and the source, which stay for -v and --report.
std::string HumanReportLine(const engine::ErrorReport& report,
                            const std::vector<engine::Publication>& publications) {
  for (const auto& publication : publications) {
    // The host's refusal of the symbol file it was asked for ("Symbol file: cannot
    // write out/x.sym: no such folder out/"): its own line names the file and says it all.
    if (!publication.refusal.empty() && report.description.ends_with(publication.refusal))
      return OneLineText(ToUtf8(publication.refusal));
  }
  return "error: " + OneLineText(ToUtf8(report.description));
}

// Every document the host still holds, and the model of each, reachable from a static
// for the rest of the process, so that freeing them never costs the run anything and a
// leak checker still sees them held.
void KeepUntilExit(const engine::Host& host, const std::shared_ptr<engine::Document>& document) {
  static auto* const kept = new std::vector<std::shared_ptr<const void>>();
  kept->push_back(document);
  const auto& all = *host.Documents();
  for (const auto* documents : {&all.Items(), &all.StagedItems(), &all.ClosedItems()})
    kept->insert(kept->end(), documents->begin(), documents->end());
}

std::string ReportLine(const engine::ErrorReport& report) {
  std::string line = "error: ";
  if (!report.procedure.empty()) line += ToUtf8(report.procedure) + ": ";
  line += OneLineText(ToUtf8(report.description));
  line += " (error " + std::to_string(report.number);
  if (!report.source.empty()) line += " from " + OneLineText(ToUtf8(report.source));
  return line + ")";
}

}  // namespace

std::string OneLineText(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  bool space = false;
  for (unsigned char c : text) {
    if (c == '\r' || c == '\n' || c == '\t' || c == ' ') {
      space = !line.empty();
      continue;
    }
    if (space) line += ' ';
    space = false;
    line += static_cast<char>(c);
  }
  return platform::terminal::EscapeControls(line);
}

// Every fact passes the sanitizer once more: a text from the drawing that reached a
// fact unescaped (a file name, a kind) cannot move the cursor or retitle the terminal.
std::string FactLine(const std::string& drawing, const Fact& fact) {
  return OneLineText(drawing) + ": " + OneLineText(fact.text);
}

const char* ExtractionActivity() { return activity; }

int ExitCodeOf(Status status) {
  switch (status) {
    case Status::Written:
      return kExitWritten;
    case Status::Unreadable:
      return kExitUnreadableDrawing;
    default:
      return kExitNothingWritten;
  }
}

const char* StatusName(Status status) {
  switch (status) {
    case Status::Written:
      return "written";
    case Status::NeedsChoice:
      return "needs a choice";
    case Status::NotWritten:
      return "not written";
    case Status::Unreadable:
      return "unreadable";
    case Status::Failed:
      return "failed";
  }
  return "failed";
}

ExtractionOutcome ExtractDrawing(const ExtractionJob& job) {
  ExtractionOutcome outcome;
  auto say = [&](Kind kind, std::string text) { outcome.facts.push_back({kind, std::move(text)}); };

  engine::Host host;
  host.Documents()->SetReplaceReadOnly(job.replaceReadOnly);
  host.Documents()->SetKeepClosed(job.keepUntilExit);
  host.Documents()->SetSyncFolder(job.syncFolder);
  // Everything the reporter would print is said as a fact, in the order it happened.
  host.Reporter().Output(nullptr);
  host.Reporter().SetTracing(job.trace);
  std::shared_ptr<engine::Document> document;
  activity = "reading the drawing";
  try {
    document = host.LoadDrawing(job.drawing);
  } catch (const host::HostError& error) {
    outcome.status = Status::Unreadable;
    outcome.reason = OneLineText(ToUtf8(error.Description()));
    say(Kind::Error, "not read: " + outcome.reason);
    return outcome;
  }
  const auto& source = document->SourceDrawing();
  for (const auto& warning : source.warnings)
    say(Kind::Warning, "warning: " + OneLineText(warning));
  if (!source.leftOut.empty()) {
    say(Kind::Warning,
        "warning: left out (not part of a symbol): " + OneLineText(LeftOutText(source.leftOut)));
  }
  if (extractionHook) extractionHook(job.drawing);

  auto model = host.ActiveModel();
  const int selected = Select(*model, job.window, job.layers);
  if (!job.allAsParts.empty()) host.Limner()->SetOptionOverride(job.allAsParts == "on");

  std::shared_ptr<BatchPresenter> batch;
  auto& runtime = platform::WindowRuntime::Instance();
  runtime.SetPresenter(ChoosePresenter(job, batch));
  runtime.Journal().Clear();
  // How many reports and traces came before each dialog, so that what is said keeps
  // the order in which it happened.
  std::vector<std::pair<std::size_t, std::size_t>> before;
  runtime.Journal().SetObserver([&](const platform::DialogEntry&) {
    before.emplace_back(host.Reporter().Reports().size(), host.Reporter().Traces().size());
  });
  // The observer sees this frame only: it goes whichever way the command ends.
  struct ObserverReset {
    platform::DialogJournal& journal;
    ~ObserverReset() { journal.SetObserver({}); }
  } observerReset{runtime.Journal()};
  activity = "extracting and writing the symbol";
  RunCommandClass(
      host, kExtractProgId, kExtractInterfaceResource,
      job.keepUntilExit ? AfterCommand::kProcessEnds : AfterCommand::kFreeUnusedLibraries);
  activity = "telling what was done";
  runtime.SetPresenter(nullptr);

  RunReport report;
  report.drawing = job.drawing.string();
  report.selected = selected;
  report.allAsParts = host::IsTrue(host.Limner()->ExtractAllAsPartsOption());
  report.leftOut = source.leftOut;
  report.dialogs = runtime.Journal().Entries();
  report.errorReports = host.Reporter().Reports();
  report.written = WrittenFile(*host.Documents());
  outcome.report = ToJson(report);

  const auto& traces = host.Reporter().Traces();
  std::size_t reportsSaid = 0, tracesSaid = 0;
  auto sayUpTo = [&](std::size_t reports, std::size_t tracesUpTo) {
    for (; reportsSaid < std::min(reports, report.errorReports.size()); ++reportsSaid)
      say(Kind::Error, job.trace ? ReportLine(report.errorReports[reportsSaid])
                                 : HumanReportLine(report.errorReports[reportsSaid],
                                                   host.Documents()->Publications()));
    for (; tracesSaid < std::min(tracesUpTo, traces.size()); ++tracesSaid)
      say(Kind::Trace, "trace: " + OneLineText(ToUtf8(traces[tracesSaid])));
  };
  for (std::size_t i = 0; i < report.dialogs.size(); ++i) {
    if (i < before.size()) sayUpTo(before[i].first, before[i].second);
    // A person saw the dialogs; a batch run says them.
    if (job.interactive) continue;
    Fact fact = DialogFact(report.dialogs[i]);
    if (!fact.text.empty()) outcome.facts.push_back(std::move(fact));
  }
  sayUpTo(report.errorReports.size(), traces.size());
  for (const auto& note : model->Notes()) say(Kind::Warning, "warning: " + OneLineText(note));

  if (report.written) {
    outcome.status = Status::Written;
    outcome.output = report.written;
    say(Kind::Info, "wrote " + *report.written);
    if (job.preview) {
      // The symbol stands whatever becomes of its picture; a picture that cannot be
      // made is said as an error.
      try {
        say(Kind::Info, "wrote " + WritePreview(*report.written, kDefaultPictureSize,
                                                {.syncFolder = job.syncFolder}));
      } catch (const std::exception& error) {
        say(Kind::Error, "preview not written: " + OneLineText(error.what()));
      }
    }
  } else {
    auto [status, reason] =
        WhyNotWritten(job, selected, report.dialogs, report.errorReports, *host.Documents(),
                      batch ? batch->Refusal() : std::string());
    outcome.status = status;
    outcome.reason = std::move(reason);
    say(Kind::Error, "not written: " + outcome.reason);
  }
  if (job.keepUntilExit) KeepUntilExit(host, document);
  return outcome;
}

nlohmann::ordered_json ToJson(const ExtractionOutcome& outcome) {
  nlohmann::ordered_json json;
  json["status"] = static_cast<int>(outcome.status);
  auto facts = nlohmann::ordered_json::array();
  for (const auto& fact : outcome.facts) facts.push_back({static_cast<int>(fact.kind), fact.text});
  json["facts"] = facts;
  json["output"] = outcome.output ? nlohmann::ordered_json(*outcome.output) : nullptr;
  json["reason"] = outcome.reason;
  json["report"] = outcome.report;
  return json;
}

ExtractionOutcome OutcomeFromJson(const nlohmann::json& json) {
  ExtractionOutcome outcome;
  outcome.status = static_cast<Status>(json.at("status").get<int>());
  for (const auto& fact : json.at("facts"))
    outcome.facts.push_back(
        {static_cast<Kind>(fact.at(0).get<int>()), fact.at(1).get<std::string>()});
  if (!json.at("output").is_null()) outcome.output = json.at("output").get<std::string>();
  outcome.reason = json.at("reason").get<std::string>();
  outcome.report = json.at("report");
  return outcome;
}

}  // namespace cli
