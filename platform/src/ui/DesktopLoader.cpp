#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/Com.h"
#include "platform/ui/DesktopPresenter.h"

namespace platform {
namespace {

// The one entry of the desktop library; it fills whyNot when it gives nothing.
using OpenDesktop = Presenter* (*)(std::string* whyNot);
constexpr char kOpenSymbol[] = "LimnerOpenDesktopPresenter";

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

std::filesystem::path DesktopLibraryPath() {
  const std::filesystem::path own = ModulePathOf(reinterpret_cast<const void*>(&DisplayNamed));
  return own.parent_path() / kDesktopLibraryName;
}

}  // namespace

bool DisplayNamed() { return Named("WAYLAND_DISPLAY") || Named("DISPLAY"); }

DesktopLoad LoadDesktopPresenter() {
  // Loaded once and never unloaded: the toolkit keeps threads and atexit handlers
  // that must not outlive their code.
  static std::mutex mutex;
  static void* library = nullptr;
  static std::string loadError;
  const std::lock_guard lock(mutex);
  DesktopLoad load;
  // Without a display named there is nothing to connect to: the toolkit stays out.
  if (!DisplayNamed()) {
    load.whyNot = "no display: neither WAYLAND_DISPLAY nor DISPLAY is set";
    return load;
  }
  if (library == nullptr && loadError.empty()) {
    const std::filesystem::path path = DesktopLibraryPath();
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      const char* error = dlerror();
      loadError = "cannot load the desktop presenter (" + path.string() +
                  "): " + (error != nullptr ? error : "unknown error");
    }
  }
  if (library == nullptr) {
    load.whyNot = loadError;
    return load;
  }
  const auto open = reinterpret_cast<OpenDesktop>(dlsym(library, kOpenSymbol));
  if (open == nullptr) {
    load.whyNot = std::string("the desktop presenter library has no ") + kOpenSymbol;
    return load;
  }
  std::string whyNot;
  Presenter* presenter = open(&whyNot);
  if (presenter == nullptr) {
    load.whyNot = whyNot.empty() ? "the desktop presenter did not start" : whyNot;
    return load;
  }
  load.presenter.reset(presenter);
  return load;
}

}  // namespace platform
