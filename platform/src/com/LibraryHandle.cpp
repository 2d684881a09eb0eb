#include "LibraryHandle.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "ComError.h"

namespace platform::com_detail {

LibraryHandle::~LibraryHandle() {
  if (handle_) dlclose(handle_);
}

LibraryHandle::LibraryHandle(LibraryHandle&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)) {}

LibraryHandle& LibraryHandle::operator=(LibraryHandle&& other) noexcept {
  if (this != &other) {
    if (handle_) dlclose(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

HRESULT LibraryHandle::Open(const std::string& path, LibraryHandle* result) {
  if (path.empty()) return Fail(CO_E_DLLNOTFOUND, "no library path given");
  // RTLD_NOW: a library with a missing symbol fails here, not later in the middle of a
  // command. RTLD_LOCAL: two component libraries never see each other's symbols.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    std::error_code ignored;
    const bool present = std::filesystem::exists(path, ignored);
    return Fail(present ? CO_E_ERRORINDLL : CO_E_DLLNOTFOUND,
                "cannot load " + path + ": " + (reason ? reason : "unknown reason"));
  }
  LibraryHandle opened;
  opened.handle_ = handle;
  opened.path_ = path;
  *result = std::move(opened);
  return S_OK;
}

void* LibraryHandle::Symbol(const char* name) const {
  return handle_ ? dlsym(handle_, name) : nullptr;
}

}  // namespace platform::com_detail
