#include "ui/RegistryTools.h"

#include <array>
#include <exception>
#include <string>

#include "platform/Registry.h"
#include "platform/Strings.h"
#include "support/ErrorReporting.h"

namespace symbol_extract {

namespace {

using namespace platform;

// query value, set value, create sub-key, enumerate sub-keys, notify, create link
constexpr REGSAM kSettingsAccess = 0x3F;
constexpr DWORD kLongSize = 4;

std::array<BYTE, kLongSize> LittleEndian(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<BYTE>(bits), static_cast<BYTE>(bits >> 8), static_cast<BYTE>(bits >> 16),
          static_cast<BYTE>(bits >> 24)};
}

std::int32_t FromLittleEndian(const std::array<BYTE, kLongSize>& bytes) {
  const std::uint32_t bits =
      static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return static_cast<std::int32_t>(bits);
}

// Reads the REG_DWORD into `result`; false for a missing key or value, another type,
// longer data, or any failure on the way.
bool LookUpRegistryLong(const host::String& keyPath, const host::String& valueName,
                        std::int32_t& result) {
  try {
    const std::string path = ToAnsi(keyPath);
    const std::string name = ToAnsi(valueName);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
      return false;
    }
    std::array<BYTE, kLongSize> data = LittleEndian(result);
    DWORD size = kLongSize;
    DWORD type = REG_NONE;
    const LONG code = RegQueryValueExA(key, name.c_str(), nullptr, &type, data.data(), &size);
    RegCloseKey(key);
    if (code != ERROR_SUCCESS || type != REG_DWORD) return false;
    result = FromLittleEndian(data);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

LONG StoreRegistryLong(const host::String& keyPath, const host::String& valueName,
                       std::int32_t value) {
  const std::string path = ToAnsi(keyPath);
  const std::string name = ToAnsi(valueName);
  HKEY key = nullptr;
  DWORD disposition = 0;
  // Not examined: when it fails no key is open, and the calls below fail with the
  // registry's own code.
  RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                  kSettingsAccess, nullptr, &key, &disposition);
  // Only to learn whether the value may be written: a value of that name whose data does
  // not fit in four bytes is someone else's and is kept.
  std::array<BYTE, kLongSize> scratch{};
  DWORD size = kLongSize;
  LONG code = RegQueryValueExA(key, name.c_str(), nullptr, nullptr, scratch.data(), &size);
  if (code == ERROR_SUCCESS || code == ERROR_FILE_NOT_FOUND) {
    const std::array<BYTE, kLongSize> data = LittleEndian(value);
    code = RegSetValueExA(key, name.c_str(), 0, REG_DWORD, data.data(), kLongSize);
  }
  RegCloseKey(key);
  return code;
}

host::HostError AsHostError(const std::exception& error) {
  return host::HostError(kErrInvalidArgument, u"RegistryTools", FromUtf8(error.what()));
}

}  // namespace

std::int32_t GetRegistryLong(const host::String& keyPath, const host::String& valueName,
                             std::int32_t& defaultValue) {
  try {
    std::int32_t result = 0;
    if (!LookUpRegistryLong(keyPath, valueName, result)) result = defaultValue;
    return result;
  } catch (const host::HostError& error) {
    ReportHostError(error, u"GetRegistryLong", 0);
  } catch (const std::exception& error) {
    ReportHostError(AsHostError(error), u"GetRegistryLong", 0);
  }
  return 0;
}

host::VBool SaveRegistryLong(const host::String& keyPath, const host::String& valueName,
                             std::int32_t value) {
  try {
    return host::ToVBool(StoreRegistryLong(keyPath, valueName, value) == ERROR_SUCCESS);
  } catch (const host::HostError& error) {
    ReportHostError(error, u"SaveRegistryLong", 0);
  } catch (const std::exception& error) {
    ReportHostError(AsHostError(error), u"SaveRegistryLong", 0);
  }
  return host::kFalse;
}

}  // namespace symbol_extract
