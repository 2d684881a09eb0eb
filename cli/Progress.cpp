/*
 * Draws a status line in place: each Update clears the terminal line and writes it again without a
 * newline. `shown_` records whether it is on the screen; Print and Clear erase it only then, and
 * the destructor ends with Clear.
 */
#include "cli/Progress.h"

#include <cmath>

namespace cli {
namespace {

std::string Duration(double seconds) {
  const long total = std::lround(std::max(0.0, seconds));
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  }
  return text;
}

// Erases the line the cursor is on.
constexpr char kClearLine[] = "\r\x1b[K";

}  // namespace

Progress::Progress(std::FILE* out, bool enabled, int total)
    : out_(out), enabled_(enabled), total_(total), start_(Clock::now()) {}

Progress::~Progress() { Clear(); }

std::string Progress::Text(int done, int total, double seconds) {
  const double rate = seconds > 0 ? done / seconds : 0;
  std::string text = std::to_string(done) + "/" + std::to_string(total) + " drawings";
  char figures[96];
  std::snprintf(figures, sizeof figures, ", %.1f/s, %s elapsed", rate, Duration(seconds).c_str());
  text += figures;
  // With 10 of 40 done in 5 s the rate is 2/s, so 30 / 2 leaves 0:15. Until a drawing is done
  // there is no rate to divide by.
  if (done > 0 && rate > 0) text += ", " + Duration((total - done) / rate) + " left";
  return text;
}

void Progress::Print(const std::string& line) {
  if (shown_) std::fputs(kClearLine, out_);
  std::fputs(line.c_str(), out_);
  std::fputc('\n', out_);
  if (shown_) {
    // After the newline the cursor is on an empty line, so the flag drops before the forced Update
    // draws the status below the text.
    shown_ = false;
    Update(done_, true);
  }
}

void Progress::Update(int done, bool force) {
  done_ = done;
  if (!enabled_) return;
  const auto now = Clock::now();
  if (!force && shown_ && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
  lastDrawn_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  std::fputs(kClearLine, out_);
  std::fputs(Text(done, total_, seconds).c_str(), out_);
  std::fflush(out_);
  shown_ = true;
}

void Progress::Clear() {
  if (!shown_) return;
  std::fputs(kClearLine, out_);
  std::fflush(out_);
  shown_ = false;
}

}  // namespace cli
