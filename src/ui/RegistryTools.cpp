#include "ui/RegistryTools.h"

#include <algorithm>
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

std::optional<std::string> AnsiOrNone(const host::String& text) {
  try {
    return ToAnsi(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The REG_DWORD of each name, all read in one look at the registry; nothing for a
// missing key or value, another type, longer data, or any failure on the way.
std::vector<std::optional<std::int32_t>> LookUpRegistryLongs(
    const host::String& keyPath, const std::vector<host::String>& valueNames) {
  std::vector<std::optional<std::int32_t>> found(valueNames.size());
  const std::optional<std::string> path = AnsiOrNone(keyPath);
  if (!path) return found;
  std::vector<std::optional<std::string>> names;
  try {
    names.reserve(valueNames.size());
  } catch (const std::exception&) {
    return found;
  }
  for (const host::String& valueName : valueNames) names.push_back(AnsiOrNone(valueName));
  RegReadAtomically([&] {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path->c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
      return;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!names[i]) continue;
      std::array<BYTE, kLongSize> data{};
      DWORD size = kLongSize;
      DWORD type = REG_NONE;
      const LONG code =
          RegQueryValueExA(key, names[i]->c_str(), nullptr, &type, data.data(), &size);
      if (code == ERROR_SUCCESS && type == REG_DWORD) found[i] = FromLittleEndian(data);
    }
    RegCloseKey(key);
  });
  return found;
}

// A value to store, named in the ANSI code page, and the code that storing it gave.
struct AnsiLong {
  std::string name;
  std::int32_t value = 0;
  LONG code = ERROR_SUCCESS;
};

void StoreRegistryLongs(const std::string& path, std::vector<AnsiLong>& values) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  // Not examined: when it fails no key is open, and the calls below fail with the
  // registry's own code.
  RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                  kSettingsAccess, nullptr, &key, &disposition);
  for (AnsiLong& value : values) {
    // Only to learn whether the value may be written: a value of that name whose data
    // does not fit in four bytes is someone else's and is kept.
    std::array<BYTE, kLongSize> scratch{};
    DWORD size = kLongSize;
    LONG code = RegQueryValueExA(key, value.name.c_str(), nullptr, nullptr, scratch.data(), &size);
    if (code == ERROR_SUCCESS || code == ERROR_FILE_NOT_FOUND) {
      const std::array<BYTE, kLongSize> data = LittleEndian(value.value);
      code = RegSetValueExA(key, value.name.c_str(), 0, REG_DWORD, data.data(), kLongSize);
    }
    value.code = code;
  }
  RegCloseKey(key);
}

host::HostError AsHostError(const std::exception& error) {
  return host::HostError(kErrInvalidArgument, u"RegistryTools", FromUtf8(error.what()));
}

// Runs `body`; a failure is reported as `procedure`'s, and `fallback` gives the answer.
template <class Body, class Fallback>
auto Trapping(const char16_t* procedure, Body&& body, Fallback&& fallback) {
  try {
    return body();
  } catch (const host::HostError& error) {
    ReportHostError(error, procedure, 0);
  } catch (const std::exception& error) {
    ReportHostError(AsHostError(error), procedure, 0);
  }
  return fallback();
}

std::vector<host::VBool> StoreAndAnswer(const host::String& keyPath,
                                        const std::vector<RegistryLong>& values) {
  std::vector<host::VBool> answers(values.size(), host::kFalse);
  std::string path;
  std::vector<AnsiLong> stored;
  std::vector<std::size_t> places;  // of each stored value among `values`
  stored.reserve(values.size());
  places.reserve(values.size());
  // Each value's names are converted as SaveRegistryLong converts them alone: one that
  // fails is reported, and the others are still written.
  for (std::size_t i = 0; i < values.size(); ++i) {
    Trapping(
        u"SaveRegistryLong",
        [&] {
          path = ToAnsi(keyPath);
          stored.push_back({ToAnsi(values[i].valueName), values[i].value});
          places.push_back(i);
          return true;
        },
        [] { return false; });
  }
  if (stored.empty()) return answers;
  // Side-by-side extractions store the same placement for every drawing: a look, which
  // processes share, finds it there, and only a change waits for the write lock.
  bool storedAlready = false;
  RegReadAtomically([&] {
    StoreRegistryLongs(path, stored);
    storedAlready = std::all_of(stored.begin(), stored.end(),
                                [](const AnsiLong& value) { return value.code == ERROR_SUCCESS; });
  });
  if (!storedAlready) {
    const LONG locked = RegUpdateAtomically([&] { StoreRegistryLongs(path, stored); });
    if (locked != ERROR_SUCCESS) {
      for (AnsiLong& value : stored) value.code = locked;
    }
  }
  for (std::size_t j = 0; j < stored.size(); ++j) {
    answers[places[j]] = host::ToVBool(stored[j].code == ERROR_SUCCESS);
  }
  return answers;
}

}  // namespace

std::int32_t GetRegistryLong(const host::String& keyPath, const host::String& valueName,
                             std::int32_t& defaultValue) {
  return Trapping(
      u"GetRegistryLong",
      [&] { return LookUpRegistryLongs(keyPath, {valueName}).front().value_or(defaultValue); },
      [] { return std::int32_t{0}; });
}

host::VBool SaveRegistryLong(const host::String& keyPath, const host::String& valueName,
                             std::int32_t value) {
  return Trapping(
      u"SaveRegistryLong",
      [&] {
        return SaveRegistryLongs(keyPath, {{valueName, value}}).front();
      },
      [] { return host::kFalse; });
}

std::vector<std::optional<std::int32_t>> GetRegistryLongs(
    const host::String& keyPath, const std::vector<host::String>& valueNames) {
  return Trapping(
      u"GetRegistryLong", [&] { return LookUpRegistryLongs(keyPath, valueNames); },
      [&] { return std::vector<std::optional<std::int32_t>>(valueNames.size(), 0); });
}

std::vector<host::VBool> SaveRegistryLongs(const host::String& keyPath,
                                           const std::vector<RegistryLong>& values) {
  return Trapping(
      u"SaveRegistryLong", [&] { return StoreAndAnswer(keyPath, values); },
      [&] { return std::vector<host::VBool>(values.size(), host::kFalse); });
}

}  // namespace symbol_extract
