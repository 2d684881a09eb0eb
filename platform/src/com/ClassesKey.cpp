#include "ClassesKey.h"

#include <cstring>

#include "../registry/RegistryValues.h"
#include "platform/Registry.h"

namespace platform::com_detail {

std::optional<std::u16string> ReadClassesDefault(std::u16string_view subKey) {
  // One read of the registry: creating one object looks up several of these.
  const std::u16string path = u"Software\\Classes\\" + std::u16string(subKey);
  registry::StoredValue value;
  if (registry::ReadValueBelow(HKEY_CURRENT_USER, path.c_str(), u"", value) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return std::nullopt;
  std::u16string text((value.data.size() + 1) / 2, u'\0');
  if (!value.data.empty()) std::memcpy(text.data(), value.data.data(), value.data.size());
  // The stored string may or may not carry its terminator; the value is what precedes it.
  const auto end = text.find(u'\0');
  if (end != std::u16string::npos) text.resize(end);
  return text;
}

}  // namespace platform::com_detail
