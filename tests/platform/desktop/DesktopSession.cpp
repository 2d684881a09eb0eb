/*
 * Runs the program under test on a private X server and lets tests watch and operate its window.
 * XDisplay starts Xvfb and drives it through xdotool and, where available, xcb. DesktopRun starts
 * the program with its environment pointed at that display and at a layout file, which
 * ReadShownWindow parses into captions, values and control positions. Polling and clicking rely on
 * that file, while window ids come from the X server. Child processes are started by Start, and
 * Reap limits how long a caller waits for one.
 */
#include "platform/desktop/DesktopSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
// Without the header the file still builds: CloseFromTitleBar then returns false and IconSizes an
// empty list.
#define LIMNER_HAVE_XCB 1
#endif

extern char** environ;

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;
// Guards against a window that never comes or a program that hangs; they are not
// measurements: a slow machine only waits longer.
constexpr auto kPatience = std::chrono::seconds(60);

// Copies the current environment, leaving out the variables that extra sets. The comparison
// includes the equals sign and starts at the first character, so DISPLAY=:5 replaces DISPLAY but
// not WAYLAND_DISPLAY. Every extra entry needs an equals sign: without one the prefix is empty,
// matches everything and drops all inherited variables.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const auto& add : extra) replaced |= entry.rfind(add.substr(0, add.find('=') + 1), 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// The pointers lead into the given strings, so the vector must stay alive and unchanged while they
// are used. The null at the end is what the exec functions need to find the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// The pointer arrays are built before the fork, so the child has nothing left to allocate. A
// failed fork returns -1, which callers recognise by testing for a pid above 0.
pid_t Start(std::vector<std::string> arguments, std::vector<std::string> env,
            const std::filesystem::path& folder, int out, int err, int keep = -1) {
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(env);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // The copy made by dup2 does not inherit the close-on-exec flag, so this descriptor stays open
    // in the new program as number 3.
    if (keep >= 0) ::dup2(keep, 3);
    // A failed chdir or exec ends the child with 127, the code shells use for a command that was
    // not found. _exit leaves out the parent's exit handlers and buffered output, which the child
    // holds as copies.
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(127);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  return pid;
}

// Waits for the child; stops it when it outlives our patience.
int Reap(pid_t pid) {
  const auto until = Clock::now() + kPatience;
  int status = 0;
  for (;;) {
    // With WNOHANG the result is 0 while the child still runs, so the loop can check the deadline
    // between the short sleeps.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return -1;
    if (Clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A child ended by a signal has no exit code and gives -1, the same as a timeout or a failed
  // wait.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#ifdef LIMNER_HAVE_XCB
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr);
  // No reply, as on a broken connection, gives XCB_ATOM_NONE. xcb leaves the reply to the caller,
  // hence the free.
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}
#endif

}  // namespace

// Standard output goes to a temporary file and not a pipe, so a tool can write any amount while
// Reap only waits for it to end. The file is read after that, when the output is complete. Error
// output is discarded, and a tool that could not be started gives -1.
Tool RunTool(const std::vector<std::string>& arguments, const std::vector<std::string>& env) {
  char pattern[] = "/tmp/limner-tool-XXXXXX";
  const int out = ::mkstemp(pattern);
  const int err = ::open("/dev/null", O_WRONLY);
  const pid_t pid = Start(arguments, Environment(env), {}, out, err);
  ::close(err);
  Tool tool;
  tool.exitCode = pid > 0 ? Reap(pid) : -1;
  std::ifstream in(pattern);
  std::ostringstream text;
  text << in.rdbuf();
  tool.out = text.str();
  ::close(out);
  ::unlink(pattern);
  return tool;
}

// On failure whyNot_ holds the reason and name_ is not set.
XDisplay::XDisplay() {
  for (const char* program : {"Xvfb", "xdotool"}) {
    if (!OnPath(program)) {
      whyNot_ = std::string(program) + " is not installed (scripts/setup installs it)";
      return;
    }
  }
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    whyNot_ = "no pipe for Xvfb";
    return;
  }
  const int quiet = ::open("/dev/null", O_WRONLY);
  // Xvfb picks a free display number itself and writes it to descriptor 3.
  server_ = Start(
      {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
      Environment({}), {}, quiet, quiet, pipeEnds[1]);
  ::close(quiet);
  ::close(pipeEnds[1]);
  // The parent has closed its copy of the write end, so if Xvfb exits the read below returns 0 and
  // ends the loop instead of waiting for the deadline.
  std::string number;
  const auto until = Clock::now() + kPatience;
  while (Clock::now() < until) {
    // Waits at most 200 ms at a time so that the deadline is checked even when nothing arrives.
    // Xvfb ends the number with a newline: 99 and a newline give the name :99.
    pollfd ready{pipeEnds[0], POLLIN, 0};
    if (::poll(&ready, 1, 200) <= 0) continue;
    char c = 0;
    if (::read(pipeEnds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  ::close(pipeEnds[0]);
  if (number.empty()) {
    whyNot_ = "Xvfb did not start";
    return;
  }
  name_ = ":" + number;
}

XDisplay::~XDisplay() {
  if (server_ > 0) {
    ::kill(server_, SIGTERM);
    ::waitpid(server_, nullptr, 0);
  }
}

Tool XDisplay::Xdo(const std::vector<std::string>& arguments) const {
  // xdotool can wait without limit for a window, so timeout ends it after 60 seconds and reports a
  // nonzero code.
  std::vector<std::string> command{"timeout", "60", "xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunTool(command, {"DISPLAY=" + name_});
}

std::optional<std::string> XDisplay::WaitForWindow(const std::string& title) const {
  // The title is used as a regular expression anchored at both ends, so characters special to one
  // keep that meaning. --sync waits until a match appears; if several windows match, the first id
  // is used.
  const Tool found = Xdo({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"});
  if (found.exitCode != 0 || found.out.empty()) return std::nullopt;
  std::istringstream lines(found.out);
  std::string id;
  std::getline(lines, id);
  return id;
}

// Sends the message a window manager sends when the close button is pressed, so the program can
// react as it would to a user. The result says that the server accepted the message, not that the
// window closed.
bool XDisplay::CloseFromTitleBar(const std::string& window) const {
#ifndef LIMNER_HAVE_XCB
  (void)window;
  return false;
#else
  xcb_connection_t* connection = xcb_connect(name_.c_str(), nullptr);
  // xcb_connect returns a connection object even when it fails, so it is checked this way and
  // still has to be disconnected.
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return false;
  }
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  // Window ids travel as decimal text from xdotool; std::stoul throws if the text is not a number.
  message.window = static_cast<xcb_window_t>(std::stoul(window));
  message.type = Atom(connection, "WM_PROTOCOLS");
  message.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  // Waited for: a connection closed at once may lose requests the server had not
  // read yet.
  const xcb_void_cookie_t cookie =
      xcb_send_event_checked(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                             reinterpret_cast<const char*>(&message));
  xcb_generic_error_t* error = xcb_request_check(connection, cookie);
  const bool sent = error == nullptr;
  std::free(error);
  xcb_disconnect(connection);
  return sent;
#endif
}

std::vector<std::pair<int, int>> XDisplay::IconSizes(const std::string& window) const {
  std::vector<std::pair<int, int>> sizes;
#ifdef LIMNER_HAVE_XCB
  xcb_connection_t* connection = xcb_connect(name_.c_str(), nullptr);
  if (!xcb_connection_has_error(connection)) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(std::stoul(window)),
                         Atom(connection, "_NET_WM_ICON"), XCB_ATOM_CARDINAL, 0, 1 << 20),
        nullptr);
    // A window without the property gives a reply of format 0, which leaves the list empty.
    if (reply != nullptr && reply->format == 32) {
      const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
      const std::size_t count = static_cast<std::size_t>(xcb_get_property_value_length(reply)) / 4;
      // Each image: width, height, then its pixels.
      for (std::size_t at = 0; at + 2 <= count;) {
        const std::size_t width = data[at];
        const std::size_t height = data[at + 1];
        sizes.emplace_back(static_cast<int>(width), static_cast<int>(height));
        at += 2 + width * height;
      }
    }
    std::free(reply);
  }
  xcb_disconnect(connection);
#else
  (void)window;
#endif
  return sizes;
}

// Reads lines such as WIDTH=640 and ignores keys it does not know. A value that is missing from
// the output keeps its default.
std::optional<XDisplay::Geometry> XDisplay::GeometryOf(const std::string& window) const {
  const Tool shell = Xdo({"getwindowgeometry", "--shell", window});
  if (shell.exitCode != 0) return std::nullopt;
  Geometry geometry;
  std::istringstream lines(shell.out);
  std::string line;
  while (std::getline(lines, line)) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const int value = std::atoi(line.c_str() + equals + 1);
    if (key == "X") geometry.x = value;
    if (key == "Y") geometry.y = value;
    if (key == "WIDTH") geometry.width = value;
    if (key == "HEIGHT") geometry.height = value;
  }
  return geometry;
}

// Each line starts with its kind, and a control line has its name next. For "control OK x=10
// width=80 text=Save as" the values are x 10, width 80 and the text "Save as". A file without a
// window line, for instance one still being written, counts as not there.
std::optional<ShownWindow> ReadShownWindow(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  ShownWindow shown;
  std::string line;
  bool sawWindow = false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    std::string name;
    if (kind == "control") words >> name;
    std::map<std::string, std::string> values;
    std::string word;
    while (words >> word) {
      const auto equals = word.find('=');
      const std::string key = word.substr(0, equals);
      if (key == "caption" || key == "text") {
        // The rest of the line, spaces and all.
        const auto at = line.find(" " + key + "=");
        // Skips the space, the key and the equals sign, which for text is 4 + 2 = 6 characters.
        values[key] = line.substr(at + key.size() + 2);
        break;
      }
      values[key] = word.substr(equals + 1);
    }
    if (kind == "window") {
      sawWindow = true;
      shown.caption = values["caption"];
      for (const auto& [key, value] : values) {
        // Values become numbers through atof, so one that is not numeric is stored as 0.
        if (key != "caption") shown.values[key] = std::atof(value.c_str());
      }
    } else if (kind == "control") {
      ShownControl control;
      control.visible = values["visible"] == "1";
      control.x = std::atoi(values["x"].c_str());
      control.y = std::atoi(values["y"].c_str());
      control.width = std::atoi(values["width"].c_str());
      control.height = std::atoi(values["height"].c_str());
      control.isDefault = values["default"] == "1";
      control.text = values["text"];
      shown.controls[name] = control;
    }
  }
  if (!sawWindow) return std::nullopt;
  return shown;
}

DesktopRun::DesktopRun(const XDisplay& display, const std::filesystem::path& folder,
                       const std::filesystem::path& registry,
                       const std::vector<std::string>& arguments)
    : display_(display), folder_(folder), layout_(folder / "shown-window.txt") {
  // A layout file left by an earlier run in this folder would otherwise be taken for the new
  // program's window.
  std::filesystem::remove(layout_);
  // Qt's own leaks at exit are not ours to find.
  std::ofstream(folder_ / "lsan.supp") << "leak:libQt6\nleak:libfontconfig\nleak:libxcb\n"
                                          "leak:libX11\nleak:libglib\nleak:libgobject\n"
                                          "leak:libdbus\nleak:libICE\nleak:libSM\n";
  std::vector<std::string> command{LIMNER_CLI_PATH};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const int out = ::open((folder_ / ".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = ::open((folder_ / ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Variables set to an empty value here still replace inherited ones, so the developer's own
  // session does not reach the program.
  pid_ = Start(
      command,
      Environment({"DISPLAY=" + display.Name(),
                   "WAYLAND_DISPLAY=", "LIMNER_REGISTRY=" + registry.string(),
                   "LIMNER_DESKTOP_LAYOUT=" + layout_.string(), "LC_ALL=C.UTF-8", "LANG=C.UTF-8",
                   "LIMNER_UI=", "LSAN_OPTIONS=suppressions=" + (folder_ / "lsan.supp").string()}),
      folder_, out, err);
  ::close(out);
  ::close(err);
}

DesktopRun::~DesktopRun() {
  // A negative exit code means that the program has not been collected yet, so it is stopped and
  // waited for here.
  if (pid_ > 0 && exitCode_ < 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

// Stores each state it manages to read in last, wanted or not, so after a timeout the caller can
// show what the window looked like. If nothing could be read, last is unchanged.
bool DesktopRun::Poll(const std::function<bool(const ShownWindow&)>& wanted,
                      std::optional<ShownWindow>& last) const {
  const auto until = Clock::now() + kPatience;
  while (Clock::now() < until) {
    if (auto shown = ReadShownWindow(layout_)) {
      last = shown;
      if (wanted(*shown)) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool DesktopRun::Click(const std::string& window, const std::string& control) const {
  const auto shown = LastShown();
  if (!shown || !shown->controls.count(control)) return false;
  const ShownControl& at = shown->controls.at(control);
  // Clicks the middle of the control, relative to the window: x 10 and width 80 give 50. --sync
  // holds the click back until the pointer has moved.
  return display_
             .Xdo({"mousemove", "--sync", "--window", window, std::to_string(at.x + at.width / 2),
                   std::to_string(at.y + at.height / 2), "click", "1"})
             .exitCode == 0;
}

int DesktopRun::Wait() {
  if (pid_ > 0 && exitCode_ < 0) {
    exitCode_ = Reap(pid_);
    // Reap has dealt with the process, so its pid is forgotten. The system may reuse the number,
    // and the destructor must not kill whatever holds it then. Later calls return the stored code
    // without waiting again.
    if (exitCode_ < 0) pid_ = -1;
  }
  return exitCode_;
}

// Returns what has been written so far, so the text is complete only once the program has ended.
std::string DesktopRun::ErrorOutput() const {
  std::ifstream in(folder_ / ".stderr");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace test_support
