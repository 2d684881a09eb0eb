/*
 * Reads single keys and whole lines from a descriptor, one byte per read. ReadKey switches the
 * terminal to raw mode, runs the caller's callback to show the prompt, waits for a byte and
 * classifies it with KeyOf; where raw mode is not active it takes the first character of a line
 * from ReadLine instead. A signal handler and the shared flag resized let a change of window size
 * end the wait.
 */
#include "TerminalInput.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "RawMode.h"

namespace platform::terminal {
namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kEndOfTransmission = 0x04;  // Ctrl-D, which raw mode hands over
// How long the rest of an escape sequence (an arrow key, say) may take to follow its
// first byte; a lone Esc has no follower.
constexpr int kSequenceGapMs = 50;

// Folds case so that 'Y' and 'y' are the same key; space, control bytes and bytes from 0x7F up
// give '\0', meaning no usable character.
char LowerAscii(unsigned char byte) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<char>(byte - 'A' + 'a');
  if (byte >= 0x21 && byte < 0x7F) return static_cast<char>(byte);
  return '\0';
}

volatile std::sig_atomic_t resized = 0;

void NoteResize(int) { resized = 1; }

// Lets a resize interrupt the wait for a key (no SA_RESTART) while one is read.
class ResizeWatch {
 public:
  ResizeWatch() {
    struct sigaction action {};
    action.sa_handler = NoteResize;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, &previous_);
  }
  // Runs on each way out of the block in ReadKey, so the earlier handler is back before the key is
  // acted on.
  ~ResizeWatch() { sigaction(SIGWINCH, &previous_, nullptr); }
  ResizeWatch(const ResizeWatch&) = delete;
  ResizeWatch& operator=(const ResizeWatch&) = delete;

 private:
  struct sigaction previous_ {};
};

Key KeyOf(unsigned char byte) {
  if (byte == '\r' || byte == '\n') return {KeyKind::Enter, '\0'};
  if (byte == kEscape) return {KeyKind::Escape, '\0'};
  if (byte == kEndOfTransmission) return {KeyKind::EndOfInput, '\0'};
  return {KeyKind::Character, LowerAscii(byte)};
}

}  // namespace

std::optional<unsigned char> TerminalInput::ReadByte() {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t count = read(fd_, &byte, 1);
    if (count == 1) return byte;
    if (count < 0 && errno == EINTR) continue;
    return std::nullopt;
  }
}

bool TerminalInput::MoreBytesPending() {
  pollfd request{fd_, POLLIN, 0};
  return poll(&request, 1, kSequenceGapMs) > 0 && (request.revents & POLLIN) != 0;
}

Key TerminalInput::ReadKey(const std::function<void()>& beforeRead) {
  const RawMode raw(fd_);
  if (beforeRead) beforeRead();
  if (!raw.Active()) {
    const std::optional<std::string> line = ReadLine();
    if (!line) return {KeyKind::EndOfInput, '\0'};
    if (line->empty()) return {KeyKind::Enter, '\0'};
    return KeyOf(static_cast<unsigned char>(line->front()));
  }
  std::optional<unsigned char> byte;
  {
    const ResizeWatch watch;
    // Cleared so that a resize noted during an earlier wait is not reported now.
    resized = 0;
    for (;;) {
      unsigned char read = 0;
      const ssize_t count = ::read(fd_, &read, 1);
      if (count == 1) {
        byte = read;
        break;
      }
      if (count < 0 && errno == EINTR) {
        if (resized) return {KeyKind::Resized, '\0'};
        continue;
      }
      break;
    }
  }
  if (!byte) return {KeyKind::EndOfInput, '\0'};
  // An up arrow commonly arrives as Esc, '[' and 'A': followers are pending, so they are dropped
  // and the key counts as an unusable character, not as Esc.
  if (*byte == kEscape && MoreBytesPending()) {
    // A function or arrow key: not an answer. Drop the whole sequence.
    while (MoreBytesPending() && ReadByte()) {
    }
    return {KeyKind::Character, '\0'};
  }
  return KeyOf(*byte);
}

std::optional<std::string> TerminalInput::ReadLine(bool wholeOnly) {
  std::string line;
  for (;;) {
    const std::optional<unsigned char> byte = ReadByte();
    if (!byte) {
      if (line.empty() || wholeOnly) return std::nullopt;
      return line;
    }
    if (*byte == '\n') break;
    line.push_back(static_cast<char>(*byte));
  }
  // A line ending in CR LF loses both bytes, since the '\n' was not stored above.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace platform::terminal
