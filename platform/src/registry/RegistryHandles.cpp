#include "RegistryHandles.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform {

struct RegistryKeyHandle {
  registry::OpenedKey key;
};

namespace registry {
namespace {

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<const RegistryKeyHandle*, std::unique_ptr<RegistryKeyHandle>> live;
};

// Never destroyed: keys may be closed by other static objects' destructors at exit.
HandleTable& TheHandles() {
  static HandleTable* const table = new HandleTable;
  return *table;
}

}  // namespace

HKEY NewHandle(const OpenedKey& key) {
  auto handle = std::make_unique<RegistryKeyHandle>(RegistryKeyHandle{key});
  HKEY result = handle.get();
  HandleTable& table = TheHandles();
  const std::lock_guard lock(table.mutex);
  table.live.emplace(result, std::move(handle));
  return result;
}

std::optional<OpenedKey> LookUp(HKEY handle) {
  // Compared with a fresh value: HKEY_CURRENT_USER itself may not be initialised yet
  // when another library's static objects open keys.
  if (handle == PredefinedKey(kCurrentUserHandle))
    return OpenedKey{kCurrentUserKey, KEY_ALL_ACCESS, 0};
  HandleTable& table = TheHandles();
  const std::lock_guard lock(table.mutex);
  const auto found = table.live.find(handle);
  if (found == table.live.end()) return std::nullopt;
  return found->second->key;
}

bool Release(HKEY handle) {
  HandleTable& table = TheHandles();
  const std::lock_guard lock(table.mutex);
  return table.live.erase(handle) > 0;
}

}  // namespace registry

// Predefined keys are small tagged values, never addresses, as on the real system.
HKEY PredefinedKey(std::uint32_t id) {
  return reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(id));
}

}  // namespace platform
