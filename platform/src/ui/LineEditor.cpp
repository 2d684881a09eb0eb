#include "LineEditor.h"

#include <dlfcn.h>
#include <histedit.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace platform::terminal {
namespace {

// libedit, loaded the first time a line is to be edited: a batch run never edits one,
// and libedit brings three more libraries (terminfo, libbsd, libmd) whose loading would
// cost every extraction. Never unloaded: the history below lives in it.
struct Editline {
  decltype(&::el_init) init = nullptr;
  decltype(&::el_end) end = nullptr;
  decltype(&::el_set) set = nullptr;
  decltype(&::el_wset) wset = nullptr;
  decltype(&::el_get) get = nullptr;
  decltype(&::el_gets) gets = nullptr;
  decltype(&::_el_fn_complete) complete = nullptr;
  decltype(&::history_init) historyInit = nullptr;
  decltype(&::history) history = nullptr;
};

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

std::optional<Editline> LoadEditline() {
  void* library = dlopen(LIMNER_LIBEDIT_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::nullopt;
  Editline e;
  if (Find(library, "el_init", e.init) && Find(library, "el_end", e.end) &&
      Find(library, "el_set", e.set) && Find(library, "el_wset", e.wset) &&
      Find(library, "el_get", e.get) && Find(library, "el_gets", e.gets) &&
      Find(library, "_el_fn_complete", e.complete) &&
      Find(library, "history_init", e.historyInit) && Find(library, "history", e.history)) {
    return e;
  }
  return std::nullopt;
}

const Editline* TheEditline() {
  static const std::optional<Editline> editline = LoadEditline();
  return editline ? &*editline : nullptr;
}

// One history for the whole process: a second save dialog offers the names typed in
// the first. Never freed, so that no dialog at exit finds it gone.
::History* SharedHistory(const Editline& e) {
  static ::History* const history = [&] {
    ::History* made = e.historyInit();
    HistEvent event;
    e.history(made, &event, H_SETSIZE, 200);
    e.history(made, &event, H_SETUNIQUE, 1);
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
  TheEditline()->get(editor, EL_CLIENTDATA, &data);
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

bool LineEditing() { return TheEditline() != nullptr; }

std::optional<std::string> EditLine(int input, int output, const std::string& prompt) {
  const Editline* e = TheEditline();
  if (e == nullptr) return std::nullopt;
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
  ::EditLine* editor = e->init("limner", streams.in, streams.out, streams.out);
  if (!editor) return std::nullopt;
  Session session{prompt, in, false};
  e->set(editor, EL_CLIENTDATA, &session);
  e->set(editor, EL_GETCFN, ReadCharacter);
  e->set(editor, EL_PROMPT, PromptOf);
  e->set(editor, EL_EDITOR, "emacs");
  // The terminal goes to editing mode now, before the prompt is shown: the editor would
  // show it first, and keys typed at once would meet a terminal that still reads whole
  // lines, where Ctrl-D ends the line instead of reaching the editor.
  e->set(editor, EL_PREP_TERM, 1);
  // The editor puts the terminal back itself when a signal arrives while it reads, and
  // redraws the line after Ctrl-Z and fg or a resize.
  e->set(editor, EL_SIGNAL, 1);
  e->set(editor, EL_HIST, e->history, SharedHistory(*e));
  // The wide calls keep these names as given; the narrow ones copy them and never
  // free the copies.
  e->wset(editor, EL_ADDFN, L"limner-complete", L"complete a file name", e->complete);
  e->set(editor, EL_BIND, "^I", "limner-complete", nullptr);

  int count = 0;
  const char* read = e->gets(editor, &count);
  std::optional<std::string> line;
  // Ctrl-D cancels whatever was typed, as the prompt says.
  if (read && count > 0 && !session.cancelled) {
    line = std::string(read, static_cast<std::size_t>(count));
    while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
    if (!line->empty()) {
      HistEvent event;
      e->history(SharedHistory(*e), &event, H_ENTER, line->c_str());
    }
  }
  e->end(editor);
  return line;
}

}  // namespace platform::terminal
