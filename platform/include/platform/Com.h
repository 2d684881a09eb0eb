#pragma once

// The component runtime: reference-counted interfaces, class factories, creation of
// classes by ProgID or class identifier from libraries registered for the current
// user, and the in-process table of classes a program registers itself.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Object.h"

namespace platform {

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);
inline constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8u);
inline constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9u);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::uint8_t data4[8] = {};

  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", either letter case.
  static std::optional<Guid> Parse(std::u16string_view text);
  std::u16string ToString() const;  // upper case, with braces

  // An identifier as a library carries it in a resource: a 32-bit little-endian length,
  // 16, then the identifier in memory order (its three first fields little-endian).
  static constexpr std::size_t kResourceSize = 20;
  constexpr std::array<std::uint8_t, kResourceSize> ToResource() const {
    std::array<std::uint8_t, kResourceSize> bytes{16, 0, 0, 0};
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>(data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) bytes[8 + i] = static_cast<std::uint8_t>(data2 >> (8 * i));
    for (int i = 0; i < 2; ++i) bytes[10 + i] = static_cast<std::uint8_t>(data3 >> (8 * i));
    for (int i = 0; i < 8; ++i) bytes[12 + i] = data4[i];
    return bytes;
  }
  // Nothing when the bytes are not such a resource.
  static std::optional<Guid> FromResource(std::string_view bytes);

  friend bool operator==(const Guid&, const Guid&) = default;
};

inline constexpr Guid IID_IUnknown{
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr Guid IID_IClassFactory{
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IUnknown {
 public:
  virtual HRESULT QueryInterface(const Guid& iid, void** object) = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
 public:
  virtual HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** object) = 0;
  virtual HRESULT LockServer(bool lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// Owns one reference.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  ComPtr(const ComPtr& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  // Takes over a reference the caller already holds.
  static ComPtr Attach(T* p) {
    ComPtr result;
    result.p_ = p;
    return result;
  }
  void Reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For out parameters: releases what is held and hands out the slot.
  void** PutVoid() {
    Reset();
    return reinterpret_cast<void**>(&p_);
  }

 private:
  T* p_ = nullptr;
};

// The four exports of a component library, with C linkage.
extern "C" {
using DllGetClassObjectFn = HRESULT (*)(const Guid* clsid, const Guid* iid, void** object);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();
}

// Class identifier registered for a ProgID under the current user's classes key.
HRESULT CLSIDFromProgID(std::u16string_view progId, Guid* clsid);

// The full path of the library registered for a class, when there is one.
std::optional<std::string> RegisteredServerPath(const Guid& clsid);

// The class factory of a class: from the in-process table first, else from the
// library registered for the class (loaded once by its registered path).
HRESULT CoGetClassObject(const Guid& clsid, const Guid& iid, void** object);
HRESULT CoCreateInstance(const Guid& clsid, IUnknown* outer, const Guid& iid, void** object);
// CoCreateInstance for a caller that has just read the class's RegisteredServerPath
// (in the look that found the class, say): the same, without reading it again.
HRESULT CoCreateInstanceOfRegistered(const Guid& clsid, const std::optional<std::string>& path,
                                     IUnknown* outer, const Guid& iid, void** object);

// A program's own classes, found before any registered library.
HRESULT CoRegisterClassObject(const Guid& clsid, IUnknown* factory, std::uint32_t* cookie);
HRESULT CoRevokeClassObject(std::uint32_t cookie);

// Unloads the libraries whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

// Loads a library by path and calls its DllRegisterServer / DllUnregisterServer.
HRESULT RegisterServer(const std::string& libraryPath);
HRESULT UnregisterServer(const std::string& libraryPath);

// Full path of the loaded library (or program) that holds the given address.
std::string ModulePathOf(const void* addressInModule);

// Text of the runtime's most recent failure on this thread (a class that is not
// registered, a library that would not load and the loader's reason), for diagnostics.
std::string LastComError();

// Custom resources that a library carries for its host, read without running it.
std::optional<std::string> ReadModuleResource(const std::string& libraryPath,
                                              std::u16string_view type, std::u16string_view name);

// Automation objects (controls, companion components) that a program makes
// creatable by ProgID, the way late-bound code creates them.
using ObjectFactory = std::function<ObjectPtr()>;
void RegisterObjectClass(std::u16string_view progId, ObjectFactory factory);
void RevokeObjectClass(std::u16string_view progId);
// Raises AutomationError 429 when nothing can create the class.
ObjectPtr CreateObject(std::u16string_view progId);

}  // namespace platform
