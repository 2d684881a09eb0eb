#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Presenter.h"
#include "platform/ui/ScriptedPresenter.h"

namespace cli {

// Answers the dialogs of one extraction from the command line's flags, for a run
// without a person: the results dialog with the chosen button, the save dialog with
// the output file. A name the command refused is not offered again: the second save
// dialog is cancelled, so a refused file never loops.
class BatchPresenter : public platform::Presenter {
 public:
  enum class Choice { Symbol, Label, Cancel };
  struct Output {
    std::optional<std::string> file;    // -o
    std::optional<std::string> folder;  // --out-dir
    // Used when the drawing's suggested name is not a plain file name.
    std::optional<std::string> fallbackName;
    // Asked about the chosen file; a non-empty answer refuses it, saying why.
    std::function<std::string(const std::string& file)> claim;
  };

  BatchPresenter(Choice choice, Output output);

  // Who answers what the flags leave open. A person (the terminal) is asked the
  // results dialog when no choice was given, the save dialog when no output was given,
  // and sees the message boxes. With no person and `noInput`, a save dialog that no
  // flag answers fails the run, naming the flags that would answer it.
  struct Fallback {
    std::shared_ptr<platform::Presenter> person;
    bool choiceGiven = true;
    bool noInput = false;
  };
  void SetFallback(Fallback fallback) { fallback_ = std::move(fallback); }

  std::int32_t ShowMessageBox(const platform::MessageBoxRequest& request) override;
  std::optional<std::u16string> ShowSave(const platform::SaveDialogRequest& request) override;
  void RunModal(platform::Form& window) override;

  // Why the save dialog was cancelled although the user asked for a file; empty when
  // it was not.
  const std::string& Refusal() const { return refusal_; }

 private:
  Output output_;
  Fallback fallback_;
  platform::ScriptedPresenter results_;
  int saveDialogsShown_ = 0;
  std::string refusal_;
};

// A suggested name taken from the drawing is used unattended only when it names a
// file in the chosen folder and nothing else.
bool IsPlainFileName(const std::u16string& name);

}  // namespace cli
