#pragma once

namespace platform::terminal {

// Puts a terminal into single-key mode (no line editing, no echo; signals and output
// processing stay as they are) for its lifetime. The previous settings come back on
// destruction, and also when SIGINT, SIGTERM, SIGHUP or SIGQUIT arrive meanwhile,
// before the signal takes its usual course. Does nothing on a descriptor that is not
// a terminal.
class RawMode {
 public:
  explicit RawMode(int fd);
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  bool Active() const { return active_; }

 private:
  int fd_;
  bool active_ = false;
};

}  // namespace platform::terminal
