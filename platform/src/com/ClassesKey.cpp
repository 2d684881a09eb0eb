#include "ClassesKey.h"

#include "platform/Registry.h"

namespace platform::com_detail {
namespace {

class OpenKey {
 public:
  explicit OpenKey(const std::u16string& path) {
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key_) !=
        ERROR_SUCCESS) {
      key_ = nullptr;
    }
  }
  ~OpenKey() {
    if (key_) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::optional<std::u16string> ReadClassesDefault(std::u16string_view subKey) {
  const OpenKey key(u"Software\\Classes\\" + std::u16string(subKey));
  if (!key.Get()) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key.Get(), u"", nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  std::u16string text((size + 1) / 2, u'\0');
  if (RegQueryValueExW(key.Get(), u"", nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                       &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  text.resize((size + 1) / 2);
  // The stored string may or may not carry its terminator; the value is what precedes it.
  const auto end = text.find(u'\0');
  if (end != std::u16string::npos) text.resize(end);
  return text;
}

}  // namespace platform::com_detail
