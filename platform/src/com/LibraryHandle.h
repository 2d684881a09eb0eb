#pragma once

#include <string>

#include "platform/Com.h"

namespace platform::com_detail {

// One reference to a loaded shared library; closing it is the loader's business, which
// unloads the library with its last reference.
class LibraryHandle {
 public:
  LibraryHandle() = default;
  ~LibraryHandle();
  LibraryHandle(LibraryHandle&& other) noexcept;
  LibraryHandle& operator=(LibraryHandle&& other) noexcept;
  LibraryHandle(const LibraryHandle&) = delete;
  LibraryHandle& operator=(const LibraryHandle&) = delete;

  // CO_E_DLLNOTFOUND when there is no such file, CO_E_ERRORINDLL when the loader
  // refuses it; LastComError then holds the loader's reason.
  static HRESULT Open(const std::string& path, LibraryHandle* result);

  // The exported function, or null when the library has no such export.
  template <class Function>
  Function Export(const char* name) const {
    return reinterpret_cast<Function>(Symbol(name));
  }

  void* Native() const { return handle_; }
  const std::string& Path() const { return path_; }

 private:
  void* Symbol(const char* name) const;
  void* handle_ = nullptr;
  std::string path_;
};

}  // namespace platform::com_detail
