#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/Selection.h"
#include "platform/ui/Presenter.h"

namespace cli {

// One thing the user should hear of an extraction: one line of standard error.
struct Fact {
  enum class Kind { Info, Warning, Error, Trace };
  Kind kind = Kind::Info;
  std::string text;  // one line, without the drawing and the kind
};

// What one drawing is to be turned into, and how its dialogs are answered.
struct ExtractionJob {
  std::filesystem::path drawing;
  std::optional<Window> window;
  std::vector<std::string> layers;
  bool interactive = false;  // a person at the terminal answers the dialogs
  bool noInput = false;      // nobody is asked; what no flag answers fails
  // The person's presenter when it is not the terminal (the desktop windows).
  std::shared_ptr<platform::Presenter> presenter;
  std::string choose;                       // symbol, label, cancel; empty: not given (cancels)
  std::optional<std::string> outputFile;    // -o
  std::optional<std::string> outputFolder;  // --out-dir, or the folder of the drawing
  // With several drawings, a drawing without a usable suggested name is named after
  // itself, so that a library without CLASS texts converts unattended.
  bool nameAfterDrawing = false;
  std::string allAsParts;  // on, off, or empty
  bool trace = false;
  bool replaceReadOnly = false;  // --force
  bool preview = false;          // a picture NAME.png beside the NAME.sym written
  // Off when the caller syncs the folders of what was written itself, once for many
  // drawings; the files themselves are synced before they get their names either way.
  bool syncFolder = true;
  // Asked before the file is chosen; returns why it may not be written, or nothing.
  std::function<std::string(const std::string& file)> claim;
  // The process ends soon after this extraction: its drawings and models are left for
  // the kernel to take back at once instead of being freed object by object.
  bool keepUntilExit = false;
};

struct ExtractionOutcome {
  enum class Status { Written, NeedsChoice, NotWritten, Unreadable, Failed };
  Status status = Status::NotWritten;
  std::vector<Fact> facts;            // in the order they happened; the outcome's own line last
  std::optional<std::string> output;  // the file written
  std::string reason;                 // why nothing was written
  nlohmann::ordered_json report;      // the run's account (--report); null when unread
};

// Runs one extraction in this process: loads the drawing into a host of its own,
// selects, runs the command class and says what happened. Dialog texts become facts
// unless a person saw them.
ExtractionOutcome ExtractDrawing(const ExtractionJob& job);

// What the extraction of this thread is doing ("reading the drawing", ...), for the
// message when memory runs out: an extraction that runs out publishes nothing, and
// says where it stopped.
const char* ExtractionActivity();

// The exit code of one drawing's outcome.
int ExitCodeOf(ExtractionOutcome::Status status);
const char* StatusName(ExtractionOutcome::Status status);

// "DRAWING: warning: text": the line of one fact.
std::string FactLine(const std::string& drawing, const Fact& fact);

// Dialog text on one line: line breaks, tabs and blank lines between paragraphs become
// single spaces; other control characters are shown as \xNN.
std::string OneLineText(const std::string& text);

nlohmann::ordered_json ToJson(const ExtractionOutcome& outcome);
ExtractionOutcome OutcomeFromJson(const nlohmann::json& json);

// Set only by a test build of limner, to make one extraction fail as a faulty library
// would; the program itself never sets it. Called after the drawing is read.
extern void (*extractionHook)(const std::filesystem::path& drawing);

}  // namespace cli
