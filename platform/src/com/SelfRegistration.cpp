/*
 * Loads a library, calls its registration or unregistration export and hands the result back. The
 * library handle is local, so its reference lasts until the call has returned and any error text
 * is built.
 */
#include "ComError.h"
#include "LibraryHandle.h"

namespace platform {
namespace {

HRESULT CallRegistrationExport(const std::string& libraryPath, const char* exportName) {
  com_detail::LibraryHandle library;
  // Open has already stored its own error text, so the code passes through as it is.
  if (const HRESULT hr = com_detail::LibraryHandle::Open(libraryPath, &library); Failed(hr)) {
    return hr;
  }
  const auto function = library.Export<DllRegisterServerFn>(exportName);
  if (!function) {
    return com_detail::Fail(CO_E_ERRORINDLL,
                            libraryPath + " does not export " + std::string(exportName));
  }
  const HRESULT hr = function();
  if (Failed(hr)) {
    return com_detail::Fail(hr, std::string(exportName) + " of " + libraryPath + " failed with " +
                                    com_detail::HexCode(hr));
  }
  // Returns the export's own code, so a success code other than S_OK is kept.
  return hr;
}

}  // namespace

HRESULT RegisterServer(const std::string& libraryPath) {
  return CallRegistrationExport(libraryPath, "DllRegisterServer");
}

HRESULT UnregisterServer(const std::string& libraryPath) {
  return CallRegistrationExport(libraryPath, "DllUnregisterServer");
}

}  // namespace platform
