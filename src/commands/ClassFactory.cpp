#include "commands/ClassFactory.h"

#include <atomic>
#include <new>

#include "commands/ClassIdentity.h"
#include "commands/CommandClasses.h"

namespace symbol_extract {
namespace {

std::atomic<std::int32_t> liveClassObjects{0};
std::atomic<std::int32_t> serverLocks{0};

}  // namespace

ClassFactory::ClassFactory(InstanceMaker make, const platform::Guid& defaultInterface)
    : make_(make), defaultInterface_(defaultInterface) {
  ++liveClassObjects;
}

ClassFactory::~ClassFactory() { --liveClassObjects; }

platform::HRESULT ClassFactory::QueryInterface(const platform::Guid& iid, void** object) {
  if (!object) return platform::E_POINTER;
  if (iid == platform::IID_IUnknown || iid == platform::IID_IClassFactory) {
    *object = static_cast<platform::IClassFactory*>(this);
    AddRef();
    return platform::S_OK;
  }
  *object = nullptr;
  return platform::E_NOINTERFACE;
}

std::uint32_t ClassFactory::AddRef() { return ++references_; }

std::uint32_t ClassFactory::Release() {
  const std::uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

platform::HRESULT ClassFactory::CreateInstance(platform::IUnknown* outer, const platform::Guid& iid,
                                               void** object) {
  if (!object) return platform::E_POINTER;
  *object = nullptr;
  if (outer) return platform::CLASS_E_NOAGGREGATION;
  // Refused before anything is built: making an instance loads its hidden form.
  if (iid != platform::IID_IUnknown && iid != defaultInterface_) return platform::E_NOINTERFACE;
  platform::IUnknown* instance = nullptr;
  try {
    instance = make_();
  } catch (const std::bad_alloc&) {
    return platform::E_OUTOFMEMORY;
  } catch (...) {
    // Nothing may cross the component boundary as an exception; the host sees a code.
    return platform::E_FAIL;
  }
  if (!instance) return platform::E_OUTOFMEMORY;
  const platform::HRESULT hr = instance->QueryInterface(iid, object);
  instance->Release();
  return hr;
}

platform::HRESULT ClassFactory::LockServer(bool lock) {
  if (lock) {
    ++serverLocks;
    return platform::S_OK;
  }
  // An unlock without a lock would let the library go while another client's lock holds it.
  std::int32_t locks = serverLocks.load();
  while (locks > 0 && !serverLocks.compare_exchange_weak(locks, locks - 1)) {
  }
  return locks > 0 ? platform::S_OK : platform::E_UNEXPECTED;
}

platform::HRESULT GetLibraryClassObject(const platform::Guid& clsid, const platform::Guid& iid,
                                        void** object) {
  if (!object) return platform::E_POINTER;
  *object = nullptr;
  ClassFactory* factory = nullptr;
  try {
    if (clsid == CLSID_Extract) {
      factory = new ClassFactory(&NewExtract, IID__Extract);
    } else if (clsid == CLSID_ExtractAllAsParts) {
      factory = new ClassFactory(&NewExtractAllAsParts, IID__ExtractAllAsParts);
    } else {
      return platform::CLASS_E_CLASSNOTAVAILABLE;
    }
  } catch (const std::bad_alloc&) {
    return platform::E_OUTOFMEMORY;
  }
  const platform::HRESULT hr = factory->QueryInterface(iid, object);
  factory->Release();
  return hr;
}

platform::HRESULT LibraryCanUnloadNow() {
  const bool inUse =
      LiveCommandObjects() > 0 || liveClassObjects.load() > 0 || serverLocks.load() > 0;
  return inUse ? platform::S_FALSE : platform::S_OK;
}

}  // namespace symbol_extract
