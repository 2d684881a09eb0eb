#include "LineEditor.h"

#include <histedit.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>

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

// What one EditLine call shares with the editor's callbacks.
struct Session {
  std::string prompt;
  int input = -1;
  bool cancelled = false;
};

Session& SessionOf(::EditLine* editor) {
  void* data = nullptr;
  el_get(editor, EL_CLIENTDATA, &data);
  return *static_cast<Session*>(data);
}

const char* PromptOf(::EditLine* editor) { return SessionOf(editor).prompt.c_str(); }

std::optional<unsigned char> ReadByte(int fd) {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t count = read(fd, &byte, 1);
    if (count == 1) return byte;
    if (count < 0 && errno == EINTR) continue;
    return std::nullopt;
  }
}

// The editor's reads, one character (UTF-8) at a time. Ctrl-D ends the line as
// cancelled here, before any key binding sees it: the editor binds the terminal's EOF
// character again whenever it finds the terminal's settings changed, so a binding of
// our own would not always hold.
int ReadCharacter(::EditLine* editor, wchar_t* character) {
  Session& session = SessionOf(editor);
  const std::optional<unsigned char> lead = ReadByte(session.input);
  if (!lead) return 0;
  if (*lead == 0x04) {
    session.cancelled = true;
    return 0;
  }
  int extra = *lead >= 0xF0 ? 3 : *lead >= 0xE0 ? 2 : *lead >= 0xC0 ? 1 : 0;
  std::uint32_t point = extra == 3   ? *lead & 0x07
                        : extra == 2 ? *lead & 0x0F
                        : extra == 1 ? *lead & 0x1F
                                     : *lead;
  for (; extra > 0; --extra) {
    const std::optional<unsigned char> next = ReadByte(session.input);
    if (!next) return 0;
    point = (point << 6) | (*next & 0x3F);
  }
  *character = static_cast<wchar_t>(point);
  return 1;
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
  Session session{prompt, in, false};
  el_set(editor, EL_CLIENTDATA, &session);
  el_set(editor, EL_GETCFN, ReadCharacter);
  el_set(editor, EL_PROMPT, PromptOf);
  el_set(editor, EL_EDITOR, "emacs");
  // The editor puts the terminal back itself when a signal arrives while it reads, and
  // redraws the line after Ctrl-Z and fg or a resize.
  el_set(editor, EL_SIGNAL, 1);
  el_set(editor, EL_HIST, ::history, SharedHistory());
  el_set(editor, EL_ADDFN, "limner-complete", "complete a file name", _el_fn_complete);
  el_set(editor, EL_BIND, "^I", "limner-complete", nullptr);

  int count = 0;
  const char* read = el_gets(editor, &count);
  std::optional<std::string> line;
  // Ctrl-D cancels whatever was typed, as the prompt says.
  if (read && count > 0 && !session.cancelled) {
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
