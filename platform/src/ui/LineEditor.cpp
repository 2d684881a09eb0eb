#include "LineEditor.h"

#include <histedit.h>
#include <unistd.h>

#include <cstdio>

namespace platform::terminal {
namespace {

// One history for the whole process: a second save dialog offers the names typed in
// the first. Never freed, so that no dialog at exit finds it gone.
::History* SharedHistory() {
  static ::History* const history = [] {
    ::History* made = history_init();
    HistEvent event;
    ::history(made, &event, H_SETSIZE, 200);
    ::history(made, &event, H_SETUNIQUE, 1);
    return made;
  }();
  return history;
}

const char* PromptOf(::EditLine* editor) {
  void* data = nullptr;
  el_get(editor, EL_CLIENTDATA, &data);
  return static_cast<const std::string*>(data)->c_str();
}

struct Streams {
  std::FILE* in = nullptr;
  std::FILE* out = nullptr;
  ~Streams() {
    if (in) std::fclose(in);
    if (out) std::fclose(out);
  }
};

}  // namespace

std::optional<std::string> EditLine(int input, int output, const std::string& prompt) {
  // Own duplicates, so that closing the streams leaves the caller's descriptors open.
  Streams streams;
  const int in = dup(input);
  const int out = dup(output);
  streams.in = in >= 0 ? fdopen(in, "r") : nullptr;
  streams.out = out >= 0 ? fdopen(out, "w") : nullptr;
  if (!streams.in || !streams.out) {
    if (!streams.in && in >= 0) close(in);
    if (!streams.out && out >= 0) close(out);
    return std::nullopt;
  }
  ::EditLine* editor = el_init("limner", streams.in, streams.out, streams.out);
  if (!editor) return std::nullopt;
  std::string shown = prompt;
  el_set(editor, EL_CLIENTDATA, &shown);
  el_set(editor, EL_PROMPT, PromptOf);
  el_set(editor, EL_EDITOR, "emacs");
  // The editor puts the terminal back itself when a signal arrives while it reads, and
  // redraws the line after Ctrl-Z and fg or a resize.
  el_set(editor, EL_SIGNAL, 1);
  el_set(editor, EL_HIST, ::history, SharedHistory());
  el_set(editor, EL_ADDFN, "limner-complete", "complete a file name", _el_fn_complete);
  el_set(editor, EL_BIND, "^I", "limner-complete", nullptr);
  // Ctrl-D cancels whatever was typed, as the prompt says; by default it would delete
  // the next character, or list completions at the end of the line.
  el_set(
      editor, EL_ADDFN, "limner-cancel", "cancel the line",
      +[](::EditLine*, int) -> unsigned char { return CC_EOF; });
  el_set(editor, EL_BIND, "^D", "limner-cancel", nullptr);

  int count = 0;
  const char* read = el_gets(editor, &count);
  std::optional<std::string> line;
  if (read && count > 0) {
    line = std::string(read, static_cast<std::size_t>(count));
    while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
    if (!line->empty()) {
      HistEvent event;
      ::history(SharedHistory(), &event, H_ENTER, line->c_str());
    }
  }
  el_end(editor);
  return line;
}

}  // namespace platform::terminal
