#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/Com.h"

namespace platform {
namespace {

std::string RealPath(const char* path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path, nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : std::string(path);
}

}  // namespace

std::string ModulePathOf(const void* addressInModule) {
  Dl_info info{};
  link_map* module = nullptr;
  if (!dladdr1(addressInModule, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) ||
      !module) {
    return {};
  }
  // The program itself has an empty name in the loader's list; the name it was started
  // by is relative to a working directory that may have changed since.
  if (!module->l_name || module->l_name[0] == '\0') return RealPath("/proc/self/exe");
  return RealPath(module->l_name);
}

}  // namespace platform
