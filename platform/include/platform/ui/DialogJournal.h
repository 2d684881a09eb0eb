#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct MessageBoxEntry {
  std::u16string title;
  std::u16string text;
  std::int32_t style = 0;
  std::int32_t answer = 0;
};

struct SaveDialogEntry {
  std::u16string title;
  std::u16string fileName;  // the preset
  std::u16string filter;
  std::optional<std::u16string> answer;  // the chosen name; nothing when cancelled
};

struct ModalWindowEntry {
  std::u16string caption;
  std::u16string text;      // of its first text box
  std::u16string label;     // caption of its first visible label
  std::u16string answer;    // the control whose click ended it, "close", or empty
  std::int32_t result = 0;  // the form's own answer (Form::ModalResult)
};

using DialogEntry = std::variant<MessageBoxEntry, SaveDialogEntry, ModalWindowEntry>;

// Every dialog shown in this process and how it was answered, in order, so that a
// program can report what its user (or its script) was asked.
class DialogJournal {
 public:
  using Observer = std::function<void(const DialogEntry&)>;

  void Record(DialogEntry entry);
  std::vector<DialogEntry> Entries() const;
  void Clear();
  // Called after each new entry; an empty function removes the observer.
  void SetObserver(Observer observer);

 private:
  mutable std::mutex mutex_;
  std::vector<DialogEntry> entries_;
  Observer observer_;
};

}  // namespace platform
