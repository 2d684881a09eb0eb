/*
 * Keeps one yes-or-no setting as a DWORD value under the current user's registry key. A missing
 * key, a missing value or a value of another kind reads as false; other registry failures raise
 * error 75 naming the setting. Reading goes through ReadAlone, which Read wraps in an atomic look,
 * while Write creates the key when needed.
 */
#include "engine/host/RegistryFlag.h"

#include <cstring>
#include <string>

#include "engine/host/HostErrors.h"
#include "platform/Registry.h"
#include "platform/Strings.h"

namespace engine {
namespace {

// Closes the key on every way out, including when RaiseRegistryError throws. It cannot be copied,
// since two owners would close the same handle twice.
class OpenKey {
 public:
  OpenKey() = default;
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  ~OpenKey() {
    if (key_) platform::RegCloseKey(key_);
  }
  // Meant for one open call per object: a second would overwrite the first handle without closing
  // it.
  platform::HKEY* Put() { return &key_; }
  platform::HKEY Get() const { return key_; }

 private:
  platform::HKEY key_ = nullptr;
};

[[noreturn]] void RaiseRegistryError(const char16_t* what, const host::String& keyPath,
                                     const host::String& valueName, platform::LONG code) {
  throw host::HostError(kErrPathFileAccess, kHostErrorSource,
                        host::String(what) + u" the setting HKEY_CURRENT_USER\\" + keyPath + u"\\" +
                            valueName + u" (registry error " +
                            platform::FromUtf8(std::to_string(code)) + u")");
}

}  // namespace

RegistryFlag::RegistryFlag(host::String keyPath, host::String valueName)
    : keyPath_(std::move(keyPath)), valueName_(std::move(valueName)) {}

bool RegistryFlag::ReadAlone() const {
  OpenKey key;
  platform::LONG result = platform::RegOpenKeyExW(platform::HKEY_CURRENT_USER, keyPath_.c_str(), 0,
                                                  platform::KEY_QUERY_VALUE, key.Put());
  // No key means that the setting was never stored, which is an ordinary false and not an error.
  if (result == platform::ERROR_FILE_NOT_FOUND) return false;
  if (result != platform::ERROR_SUCCESS) {
    RaiseRegistryError(u"Could not read", keyPath_, valueName_, result);
  }
  platform::DWORD type = platform::REG_NONE;
  platform::BYTE data[sizeof(platform::DWORD)] = {};
  // Goes in as the room in the buffer and comes back as the length of the value, which the check
  // below relies on.
  platform::DWORD size = sizeof data;
  result = platform::RegQueryValueExW(key.Get(), valueName_.c_str(), nullptr, &type, data, &size);
  // A value of another kind (too long, or typed otherwise) is not this setting.
  if (result == platform::ERROR_FILE_NOT_FOUND || result == platform::ERROR_MORE_DATA) return false;
  if (result != platform::ERROR_SUCCESS) {
    RaiseRegistryError(u"Could not read", keyPath_, valueName_, result);
  }
  // A shorter value fits the buffer without an error, so its length is checked as well as its
  // type.
  if (type != platform::REG_DWORD || size != sizeof(platform::DWORD)) return false;
  platform::DWORD value = 0;
  // Copied bytewise because a byte array need not be aligned for a DWORD. Any value but zero
  // counts as true, so 2 reads as true although Write stores only 0 or 1.
  std::memcpy(&value, data, sizeof value);
  return value != 0;
}

bool RegistryFlag::Read() const {
  // The key and its value in one look at the registry. When the look cannot start, the
  // calls on their own fail as they would and leave their reasons for the message.
  bool value = false;
  const platform::LONG looked = platform::RegReadAtomically([&] { value = ReadAlone(); });
  // The value set by the lambda counts only when the look succeeded; otherwise it is dropped and
  // the setting is read afresh.
  return looked == platform::ERROR_SUCCESS ? value : ReadAlone();
}

void RegistryFlag::Write(bool value) const {
  OpenKey key;
  // Opens the key when it exists and creates it when not, so the first write needs no preparation.
  platform::LONG result = platform::RegCreateKeyExW(
      platform::HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr, platform::REG_OPTION_NON_VOLATILE,
      platform::KEY_SET_VALUE, nullptr, key.Put(), nullptr);
  if (result != platform::ERROR_SUCCESS) {
    RaiseRegistryError(u"Could not store", keyPath_, valueName_, result);
  }
  const platform::DWORD stored = value ? 1 : 0;
  platform::BYTE data[sizeof stored];
  std::memcpy(data, &stored, sizeof stored);
  result = platform::RegSetValueExW(key.Get(), valueName_.c_str(), 0, platform::REG_DWORD, data,
                                    sizeof data);
  if (result != platform::ERROR_SUCCESS) {
    RaiseRegistryError(u"Could not store", keyPath_, valueName_, result);
  }
}

}  // namespace engine
