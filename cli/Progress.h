#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace cli {

// One line on a terminal, redrawn in place: done/total, drawings per second, time
// spent and time left. Lines printed meanwhile go above it. It draws nothing when it
// is not enabled (standard error is no terminal, or the run is quiet).
class Progress {
 public:
  using Clock = std::chrono::steady_clock;

  Progress(std::FILE* out, bool enabled, int total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Prints one line above the progress line.
  void Print(const std::string& line);
  // Redraws the line if it is due (a few times a second) or `force`.
  void Update(int done, bool force = false);
  // Removes the line, leaving the terminal as it was.
  void Clear();

  // The text of the line for a moment of the run.
  static std::string Text(int done, int total, double seconds);

 private:
  std::FILE* out_;
  bool enabled_;
  int total_;
  int done_ = 0;
  bool shown_ = false;
  Clock::time_point start_;
  Clock::time_point lastDrawn_;
};

}  // namespace cli
