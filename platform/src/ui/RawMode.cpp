#include "RawMode.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>

namespace platform::terminal {
namespace {

constexpr std::array<int, 4> kRestoringSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the signal handler needs, set before the handlers go in. One raw-mode terminal
// at a time: a dialog is modal and there is one user.
struct SavedTerminal {
  int fd = -1;
  termios settings{};
  termios raw{};
  volatile std::sig_atomic_t active = 0;
  std::array<struct sigaction, kRestoringSignals.size()> previous{};
  struct sigaction previousContinue {};
};

SavedTerminal& Saved() {
  static SavedTerminal saved;
  return saved;
}

void RestoreAndPassOn(int signal) {
  SavedTerminal& saved = Saved();
  if (saved.active) {
    tcsetattr(saved.fd, TCSANOW, &saved.settings);
    saved.active = 0;
  }
  // The signal is blocked while this runs; raised again, it reaches the previous
  // disposition as soon as this handler returns.
  for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
    if (kRestoringSignals[i] == signal) sigaction(signal, &saved.previous[i], nullptr);
  }
  raise(signal);
}

// After Ctrl-Z and fg the shell has put its own settings back; a dialog that is still
// waiting for one key must get single keys again.
void ReapplyRaw(int) {
  SavedTerminal& saved = Saved();
  if (saved.active) tcsetattr(saved.fd, TCSANOW, &saved.raw);
}

}  // namespace

RawMode::RawMode(int fd) : fd_(fd) {
  SavedTerminal& saved = Saved();
  if (saved.active || !isatty(fd)) return;
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) return;
  saved.fd = fd;
  saved.settings = settings;
  struct sigaction action {};
  action.sa_handler = RestoreAndPassOn;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
    sigaction(kRestoringSignals[i], &action, &saved.previous[i]);
  }
  termios raw = settings;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  saved.raw = raw;
  struct sigaction onContinue {};
  onContinue.sa_handler = ReapplyRaw;
  onContinue.sa_flags = SA_RESTART;
  sigemptyset(&onContinue.sa_mask);
  sigaction(SIGCONT, &onContinue, &saved.previousContinue);
  saved.active = 1;
  // TCSANOW, not TCSAFLUSH: keys typed ahead are answers too.
  if (tcsetattr(fd, TCSANOW, &raw) != 0) {
    saved.active = 0;
    for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
      sigaction(kRestoringSignals[i], &saved.previous[i], nullptr);
    }
    sigaction(SIGCONT, &saved.previousContinue, nullptr);
    return;
  }
  active_ = true;
}

RawMode::~RawMode() {
  if (!active_) return;
  SavedTerminal& saved = Saved();
  if (saved.active) {
    tcsetattr(fd_, TCSANOW, &saved.settings);
    saved.active = 0;
  }
  for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
    sigaction(kRestoringSignals[i], &saved.previous[i], nullptr);
  }
  sigaction(SIGCONT, &saved.previousContinue, nullptr);
}

}  // namespace platform::terminal
