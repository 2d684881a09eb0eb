#include "ClassObjectTable.h"

#include <mutex>
#include <vector>

#include "ComError.h"

namespace platform {
namespace {

struct Registration {
  std::uint32_t cookie;
  Guid clsid;
  ComPtr<IUnknown> classObject;
};

struct Table {
  std::mutex mutex;
  std::vector<Registration> entries;
  std::uint32_t lastCookie = 0;
};

// Never destroyed: releasing class objects at exit could call into code already gone.
Table& TheTable() {
  static Table* const table = new Table;
  return *table;
}

}  // namespace

HRESULT CoRegisterClassObject(const Guid& clsid, IUnknown* factory, std::uint32_t* cookie) {
  if (!factory || !cookie) return E_INVALIDARG;
  factory->AddRef();
  auto held = ComPtr<IUnknown>::Attach(factory);
  Table& table = TheTable();
  const std::lock_guard lock(table.mutex);
  // Cookies are never handed out twice, so a stale cookie cannot revoke a newer entry.
  *cookie = ++table.lastCookie;
  table.entries.push_back({*cookie, clsid, std::move(held)});
  return S_OK;
}

HRESULT CoRevokeClassObject(std::uint32_t cookie) {
  ComPtr<IUnknown> released;
  {
    Table& table = TheTable();
    const std::lock_guard lock(table.mutex);
    for (auto it = table.entries.begin(); it != table.entries.end(); ++it) {
      if (it->cookie == cookie) {
        released = std::move(it->classObject);
        table.entries.erase(it);
        break;
      }
    }
  }
  if (!released) {
    return com_detail::Fail(E_INVALIDARG,
                            "no class object is registered with cookie " + std::to_string(cookie));
  }
  // The class object's last Release runs here, outside the lock, so that it may call
  // back into the runtime.
  return S_OK;
}

namespace com_detail {

ComPtr<IUnknown> FindRegisteredClassObject(const Guid& clsid) {
  Table& table = TheTable();
  const std::lock_guard lock(table.mutex);
  // The latest registration of a class wins, so a program can stand in for an earlier one.
  for (auto it = table.entries.rbegin(); it != table.entries.rend(); ++it) {
    if (it->clsid == clsid) return it->classObject;
  }
  return nullptr;
}

}  // namespace com_detail
}  // namespace platform
