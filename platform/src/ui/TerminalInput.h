#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform::terminal {

enum class KeyKind { Enter, Escape, Character, EndOfInput, Resized };

struct Key {
  KeyKind kind = KeyKind::EndOfInput;
  char character = '\0';  // for Character: lower-cased ASCII, or '\0' for anything else
};

// Reads what a person types on one descriptor. Bytes are read one at a time, so
// nothing meant for a later dialog is swallowed.
class TerminalInput {
 public:
  explicit TerminalInput(int fd) : fd_(fd) {}

  // One key press: in raw mode on a terminal (Resized when the terminal changed its
  // size meanwhile, so that the dialog can be drawn again), else the first character of a line
  // (an empty line is Enter). `beforeRead` is written once raw mode is on, so that
  // a prompt never appears before the terminal is ready for its answer.
  Key ReadKey(const std::function<void()>& beforeRead);
  // One line without its line break; nothing at the end of input. With `wholeOnly`, a
  // line that the end of input cuts short is nothing too: on a terminal that is text
  // followed by Ctrl-D, which cancels it.
  std::optional<std::string> ReadLine(bool wholeOnly = false);

 private:
  std::optional<unsigned char> ReadByte();
  bool MoreBytesPending();
  int fd_;
};

}  // namespace platform::terminal
