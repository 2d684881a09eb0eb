/*
 * Finds out which display server answers before Qt is started. ChooseDisplay tries Wayland first
 * and then X11, and each needs its environment variable, its Qt plugin file and a successful trial
 * connection. The first to pass all three is returned; otherwise the problems met on the way are
 * joined into one reason.
 */
#include "DisplayProbe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QLibraryInfo>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform::desktop {
namespace {

// Unset and empty variables look the same to the callers.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

bool HasPlatformPlugin(const std::string& file) {
  const std::filesystem::path folder =
      QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms";
  std::error_code error;
  // The error_code form does not throw; a folder that cannot be examined counts as lacking the
  // plugin.
  return std::filesystem::exists(folder / file, error);
}

bool X11Answers(std::string& whyNot) {
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screen);
  const int error = xcb_connection_has_error(connection);
  // xcb_connect returns an object even when it fails, so it is released in both cases.
  xcb_disconnect(connection);
  if (error != 0) whyNot = "cannot connect to the X display \"" + Variable("DISPLAY") + "\"";
  return error == 0;
}

// The compositor's socket, as its clients find it.
bool WaylandAnswers(std::string& whyNot) {
  std::string socketPath = Variable("WAYLAND_DISPLAY");
  // A relative name such as "wayland-0" is looked up in the runtime folder. The caller has checked
  // that the variable is not empty, which front() relies on.
  if (socketPath.front() != '/') socketPath = Variable("XDG_RUNTIME_DIR") + "/" + socketPath;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path of exactly the buffer's size is refused too, as the closing null needs a byte.
  if (socketPath.size() >= sizeof(address.sun_path)) {
    whyNot = "the Wayland socket path is too long";
    return false;
  }
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool connected =
      fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  if (fd >= 0) close(fd);
  if (!connected) whyNot = "cannot connect to the Wayland display " + socketPath;
  return connected;
}

}  // namespace

DisplayChoice ChooseDisplay() {
  DisplayChoice choice;
  std::string x11Problem;
  std::string waylandProblem;
  if (!Variable("WAYLAND_DISPLAY").empty()) {
    if (!HasPlatformPlugin("libqwayland-generic.so")) {
      waylandProblem = "Qt's Wayland plugin is not installed";
    } else if (WaylandAnswers(waylandProblem)) {
      choice.platformName = "wayland";
      return choice;
    }
  }
  if (!Variable("DISPLAY").empty()) {
    if (!HasPlatformPlugin("libqxcb.so")) {
      x11Problem = "Qt's X11 plugin is not installed";
    } else if (X11Answers(x11Problem)) {
      choice.platformName = "xcb";
      return choice;
    }
  }
  if (!x11Problem.empty()) {
    choice.whyNot = x11Problem;
  } else if (!waylandProblem.empty()) {
    choice.whyNot = waylandProblem;
  } else {
    choice.whyNot = "no display: neither WAYLAND_DISPLAY nor DISPLAY is set";
  }
  // With both failing, the X11 problem comes first and the Wayland one follows after "; ".
  if (!x11Problem.empty() && !waylandProblem.empty()) choice.whyNot += "; " + waylandProblem;
  return choice;
}

}  // namespace platform::desktop
