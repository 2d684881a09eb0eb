#include "cli/PictureRenderer.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "cli/LibraryLocation.h"
#include "render/FontconfigLeaks.h"

namespace cli {
namespace {

struct Loaded {
  const render::Renderer* renderer = nullptr;
  std::string whyNot;
};

Loaded Load() {
  const std::string path = OwnLibraryPath(render::kRendererLibraryName);
  // Never unloaded: the pictures it hands out, and glib's and fontconfig's state, point
  // into it until the process ends.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = dlerror();
    std::string why = error != nullptr ? error : "unknown error";
    // The loader names the file first; it is named once.
    if (why.starts_with(path + ": ")) why.erase(0, path.size() + 2);
    return {nullptr, "cannot load the picture renderer (" + path + "): " + why};
  }
  const auto open =
      reinterpret_cast<render::OpenRenderer>(dlsym(library, render::kOpenRendererSymbol));
  if (open == nullptr) {
    return {nullptr, "cannot load the picture renderer (" + path + "): it has no " +
                         render::kOpenRendererSymbol};
  }
  return {open(), ""};
}

}  // namespace

const render::Renderer& PictureRenderer() {
  // Drawings extracted side by side may ask at once; one of them loads it.
  static const Loaded loaded = Load();
  if (loaded.renderer == nullptr) throw std::runtime_error(loaded.whyNot);
  return *loaded.renderer;
}

}  // namespace cli
