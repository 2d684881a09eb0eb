/*
 * Answers an extraction's dialogs from the command-line settings, passing to a person what those
 * leave open. The results dialog is played from a one-answer script fixed at construction. The
 * save dialog picks a path, lets the claim callback veto it and records any reason in the refusal
 * text, which the caller reads after the run. SetFallback has to come before the dialogs, because
 * each one consults it.
 */
#include "cli/BatchPresenter.h"

#include <filesystem>

#include "platform/Strings.h"
#include "platform/ui/MessageBox.h"

namespace cli {
namespace {

platform::ScriptedAnswer ResultsAnswer(BatchPresenter::Choice choice) {
  switch (choice) {
    case BatchPresenter::Choice::Symbol:
      return platform::ScriptedAnswer::ClickRole(platform::ButtonRole::Symbol);
    case BatchPresenter::Choice::Label:
      return platform::ScriptedAnswer::ClickRole(platform::ButtonRole::Label);
    case BatchPresenter::Choice::Cancel:
      break;
  }
  return platform::ScriptedAnswer::Escape();
}

}  // namespace

// Rejects the empty name, the two dot names, slashes and control characters: "../a.sym" fails on
// its slash, while "a b.sym" passes.
bool IsPlainFileName(const std::u16string& name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  for (char16_t c : name) {
    if (c == u'/' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

BatchPresenter::BatchPresenter(Choice choice, Output output)
    : output_(std::move(output)), results_({ResultsAnswer(choice)}) {}

std::int32_t BatchPresenter::ShowMessageBox(const platform::MessageBoxRequest& request) {
  if (fallback_.person) return fallback_.person->ShowMessageBox(request);
  // The library's message boxes have one OK button: acknowledge them.
  return platform::kIdOk;
}

std::optional<std::u16string> BatchPresenter::ShowSave(const platform::SaveDialogRequest& request) {
  const bool flagsAnswer = output_.file || output_.folder;
  if (!flagsAnswer && fallback_.person) return fallback_.person->ShowSave(request);
  // Only dialogs answered here are counted, not those a person handled. The repeat leaves the
  // refusal text as it was, so the first reason survives.
  if (++saveDialogsShown_ > 1) return std::nullopt;
  if (!flagsAnswer && fallback_.noInput) {
    refusal_ = "needs a file to write, and --no-input asks nothing: pass -o FILE or --out-dir DIR";
    return std::nullopt;
  }
  std::string file;
  if (output_.file) {
    // An explicit file wins over the folder and skips the plain-name check, which is only for
    // names the drawing suggests.
    file = *output_.file;
  } else {
    std::string name = platform::ToFileName(request.fileName);
    if (!IsPlainFileName(request.fileName)) {
      if (!output_.fallbackName) {
        refusal_ = request.fileName.empty()
                       ? "the drawing suggests no file name; give one with -o FILE"
                       : "the drawing's suggested file name \"" + name +
                             "\" is not a plain file name; give one with -o FILE";
        return std::nullopt;
      }
      name = *output_.fallbackName;
    }
    // Folder "out" and name "a.sym" give "out/a.sym"; without a folder the name stays relative to
    // the current directory.
    file = output_.folder ? (std::filesystem::path(*output_.folder) / name).string() : name;
  }
  if (output_.claim) {
    refusal_ = output_.claim(file);
    if (!refusal_.empty()) return std::nullopt;
  }
  return platform::FromFileName(file);
}

void BatchPresenter::RunModal(platform::Form& window) {
  // With no choice given and no person, the scripted answer from the constructor still applies.
  if (!fallback_.choiceGiven && fallback_.person) {
    fallback_.person->RunModal(window);
    return;
  }
  results_.RunModal(window);
}

}  // namespace cli
