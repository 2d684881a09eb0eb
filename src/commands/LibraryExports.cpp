// The four exports through which a host loads, registers and unloads the library. The
// library is built with hidden visibility; these are the only symbols it offers.

#include <type_traits>

#include "commands/ClassFactory.h"
#include "commands/Registration.h"
#include "commands/Resources.h"
#include "platform/Com.h"

#define LIMNER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Its address names the library's own file. Defined here, with hidden visibility, so
// that no same-named symbol of the host can stand in for it.
const char kInsideThisLibrary = 0;

// The resource section sits in the object that defines ResourceImage; taking its address
// is what links that object, and so the section, into the library.
[[gnu::used]] const auto kResourcesLinked = &symbol_extract::ResourceImage;

std::string OwnPath() { return platform::ModulePathOf(&kInsideThisLibrary); }

}  // namespace

LIMNER_EXPORT platform::HRESULT DllGetClassObject(const platform::Guid* clsid,
                                                  const platform::Guid* iid, void** object) {
  if (!object) return platform::E_POINTER;
  *object = nullptr;
  if (!clsid || !iid) return platform::E_INVALIDARG;
  return symbol_extract::GetLibraryClassObject(*clsid, *iid, object);
}

LIMNER_EXPORT platform::HRESULT DllCanUnloadNow() { return symbol_extract::LibraryCanUnloadNow(); }

// No exception may leave through a C export into a host that does not expect one.
LIMNER_EXPORT platform::HRESULT DllRegisterServer() {
  try {
    return symbol_extract::RegisterLibraryClasses(OwnPath());
  } catch (...) {
    return platform::SELFREG_E_CLASS;
  }
}

LIMNER_EXPORT platform::HRESULT DllUnregisterServer() {
  try {
    return symbol_extract::UnregisterLibraryClasses();
  } catch (...) {
    return platform::SELFREG_E_CLASS;
  }
}

static_assert(std::is_same_v<decltype(&DllGetClassObject), platform::DllGetClassObjectFn>);
static_assert(std::is_same_v<decltype(&DllCanUnloadNow), platform::DllCanUnloadNowFn>);
static_assert(std::is_same_v<decltype(&DllRegisterServer), platform::DllRegisterServerFn>);
static_assert(std::is_same_v<decltype(&DllUnregisterServer), platform::DllUnregisterServerFn>);
