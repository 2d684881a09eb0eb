#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "ClassObjectTable.h"
#include "ClassesKey.h"
#include "ComError.h"
#include "LibraryHandle.h"
#include "platform/Strings.h"

namespace platform {
namespace {

using com_detail::Fail;
using com_detail::LibraryHandle;

// A component library loaded for its classes. A call into it holds the entry, so the
// library stays loaded until the call is over even if it is let go meanwhile.
struct ServerLibrary {
  LibraryHandle library;
  DllGetClassObjectFn getClassObject = nullptr;
  DllCanUnloadNowFn canUnloadNow = nullptr;
};

struct Libraries {
  std::mutex mutex;
  std::vector<std::shared_ptr<ServerLibrary>> loaded;
};

// Never destroyed: unloading libraries while the program's own static objects go away
// could pull code from under them; the loader unloads everything at exit anyway.
Libraries& TheLibraries() {
  static Libraries* const libraries = new Libraries;
  return *libraries;
}

std::shared_ptr<ServerLibrary> FindLoaded(Libraries& libraries, const std::string& path,
                                          void* native) {
  for (const auto& entry : libraries.loaded) {
    if (entry->library.Path() == path || (native && entry->library.Native() == native)) {
      return entry;
    }
  }
  return nullptr;
}

HRESULT LoadServer(const std::string& path, std::shared_ptr<ServerLibrary>* result) {
  Libraries& libraries = TheLibraries();
  {
    const std::lock_guard lock(libraries.mutex);
    if (auto entry = FindLoaded(libraries, path, nullptr)) {
      *result = std::move(entry);
      return S_OK;
    }
  }
  // Loading runs the library's initialisers, which may use the runtime: not under the lock.
  auto entry = std::make_shared<ServerLibrary>();
  if (const HRESULT hr = LibraryHandle::Open(path, &entry->library); Failed(hr)) return hr;
  entry->getClassObject = entry->library.Export<DllGetClassObjectFn>("DllGetClassObject");
  if (!entry->getClassObject) {
    return Fail(CO_E_ERRORINDLL, path + " does not export DllGetClassObject");
  }
  entry->canUnloadNow = entry->library.Export<DllCanUnloadNowFn>("DllCanUnloadNow");
  const std::lock_guard lock(libraries.mutex);
  // The same file under another path is the same library: keep the first entry, and
  // the loader's extra reference goes with the new one.
  if (auto existing = FindLoaded(libraries, path, entry->library.Native())) {
    *result = std::move(existing);
    return S_OK;
  }
  libraries.loaded.push_back(entry);
  *result = std::move(entry);
  return S_OK;
}

}  // namespace

std::optional<std::string> RegisteredServerPath(const Guid& clsid) {
  const auto path =
      com_detail::ReadClassesDefault(u"CLSID\\" + clsid.ToString() + u"\\InprocServer32");
  if (!path || path->empty()) return std::nullopt;
  return ToUtf8(*path);
}

namespace {

// The class factory of a class not in the program's own table, from the library at
// `path` (the one registered for it; none when there is none).
HRESULT ServerClassObject(const Guid& clsid, const std::optional<std::string>& path,
                          const Guid& iid, void** object) {
  const std::u16string clsidText = clsid.ToString();
  if (!path) {
    return Fail(REGDB_E_CLASSNOTREG,
                "class " + ToUtf8(clsidText) + " has no library registered for the current user");
  }
  std::shared_ptr<ServerLibrary> server;
  if (const HRESULT hr = LoadServer(*path, &server); Failed(hr)) return hr;
  const HRESULT hr = server->getClassObject(&clsid, &iid, object);
  if (Failed(hr)) {
    *object = nullptr;
    return Fail(hr, "DllGetClassObject of " + server->library.Path() + " answered " +
                        com_detail::HexCode(hr) + " for class " + ToUtf8(clsidText));
  }
  return hr;
}

// CoGetClassObject, with the library path read only when the class is not the
// program's own and `registered` gives none.
HRESULT ClassObject(const Guid& clsid, const std::optional<std::string>* registered,
                    const Guid& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (const auto own = com_detail::FindRegisteredClassObject(clsid)) {
    const HRESULT hr = own->QueryInterface(iid, object);
    if (Failed(hr)) {
      return Fail(hr, "the program's class object for " + ToUtf8(clsid.ToString()) +
                          " does not offer the interface asked for");
    }
    return hr;
  }
  return ServerClassObject(clsid, registered ? *registered : RegisteredServerPath(clsid), iid,
                           object);
}

HRESULT CreateInstance(const Guid& clsid, const std::optional<std::string>* registered,
                       IUnknown* outer, const Guid& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  ComPtr<IClassFactory> factory;
  if (const HRESULT hr = ClassObject(clsid, registered, IID_IClassFactory, factory.PutVoid());
      Failed(hr)) {
    return hr;
  }
  if (!factory) return Fail(E_UNEXPECTED, "a class object answered without an object");
  const HRESULT hr = factory->CreateInstance(outer, iid, object);
  if (Failed(hr)) {
    *object = nullptr;
    return Fail(hr, "creating an instance of " + ToUtf8(clsid.ToString()) + " failed with " +
                        com_detail::HexCode(hr));
  }
  return hr;
}

}  // namespace

HRESULT CoGetClassObject(const Guid& clsid, const Guid& iid, void** object) {
  return ClassObject(clsid, nullptr, iid, object);
}

HRESULT CoCreateInstance(const Guid& clsid, IUnknown* outer, const Guid& iid, void** object) {
  return CreateInstance(clsid, nullptr, outer, iid, object);
}

HRESULT CoCreateInstanceOfRegistered(const Guid& clsid, const std::optional<std::string>& path,
                                     IUnknown* outer, const Guid& iid, void** object) {
  return CreateInstance(clsid, &path, outer, iid, object);
}

void CoFreeUnusedLibraries() {
  Libraries& libraries = TheLibraries();
  std::vector<std::shared_ptr<ServerLibrary>> candidates;
  {
    const std::lock_guard lock(libraries.mutex);
    candidates = libraries.loaded;
  }
  // A library without DllCanUnloadNow cannot tell, so it stays.
  std::vector<std::shared_ptr<ServerLibrary>> unused;
  for (const auto& entry : candidates) {
    if (entry->canUnloadNow && entry->canUnloadNow() == S_OK) unused.push_back(entry);
  }
  const std::lock_guard lock(libraries.mutex);
  std::erase_if(libraries.loaded, [&](const std::shared_ptr<ServerLibrary>& entry) {
    return std::find(unused.begin(), unused.end(), entry) != unused.end();
  });
}

}  // namespace platform
