#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Com.h"

namespace symbol_extract {

// Makes a new instance of a class, holding one reference.
using InstanceMaker = platform::IUnknown* (*)();

// The class object of one creatable class of the library. Instances are asked for
// IUnknown or the class's default interface only; the classes cannot be aggregated.
// Class objects count as live objects of the library, so the library is never
// unloaded under a host that still holds one.
class ClassFactory final : public platform::IClassFactory {
 public:
  // The new class object holds one reference.
  ClassFactory(InstanceMaker make, const platform::Guid& defaultInterface);

  platform::HRESULT QueryInterface(const platform::Guid& iid, void** object) override;
  std::uint32_t AddRef() override;
  std::uint32_t Release() override;
  platform::HRESULT CreateInstance(platform::IUnknown* outer, const platform::Guid& iid,
                                   void** object) override;
  platform::HRESULT LockServer(bool lock) override;

 private:
  ~ClassFactory();

  InstanceMaker make_;
  platform::Guid defaultInterface_;
  std::atomic<std::uint32_t> references_{1};
};

// DllGetClassObject: the class object of Extract or ExtractAllAsParts.
platform::HRESULT GetLibraryClassObject(const platform::Guid& clsid, const platform::Guid& iid,
                                        void** object);

// DllCanUnloadNow: S_OK when no instance, no class object and no server lock lives.
platform::HRESULT LibraryCanUnloadNow();

}  // namespace symbol_extract
