/*
 * Lists, reads and writes registry keys below HKEY_CURRENT_USER for tests, and writes plain files.
 * Each function opens its own key by path and closes it before returning, so no handle is shared
 * between calls. Failures come back as an empty set, an empty optional or false, not as
 * exceptions.
 */
#include "support/RegistryReading.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "platform/Registry.h"

namespace {

using namespace platform;

// Walks the tree depth first, adding a key before its children: a key A holding B yields "A" and
// then "A\B". The caller keeps ownership of the handle passed in.
void Collect(HKEY key, const std::u16string& prefix, std::set<std::u16string>& out) {
  for (DWORD index = 0;; ++index) {
    std::vector<char16_t> name(512);
    // The length goes in as the buffer's capacity and comes back as the name's length without the
    // terminator, so it must be set anew in each round.
    DWORD length = static_cast<DWORD>(name.size());
    if (RegEnumKeyExW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      return;
    }
    const std::u16string child(name.data(), length);
    const std::u16string path = prefix.empty() ? child : prefix + u"\\" + child;
    out.insert(path);
    HKEY sub = nullptr;
    // A subkey that cannot be opened stays in the set, but its children are left out.
    if (RegOpenKeyExW(key, child.c_str(), 0, KEY_READ, &sub) == ERROR_SUCCESS) {
      Collect(sub, path, out);
      RegCloseKey(sub);
    }
  }
}

}  // namespace

std::set<std::u16string> KeysBelow(const std::u16string& root) {
  std::set<std::u16string> keys;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, root.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    Collect(key, u"", keys);
    RegCloseKey(key);
  }
  return keys;
}

std::optional<std::u16string> ReadString(const std::u16string& keyPath,
                                         const std::u16string& valueName) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD type = 0;
  DWORD size = 0;
  std::optional<std::u16string> result;
  // This first call passes no buffer and just learns the type and the size in bytes; a value of
  // another type leaves the result empty.
  if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_SZ) {
    // Bytes are rounded up to whole UTF-16 units. "ab" stored with its terminator takes 6 bytes,
    // giving 3 units, and the trimming below brings it back to 2. Strings stored without a
    // terminator come out the same.
    std::u16string text((size + 1) / 2, u'\0');
    if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(text.data()), &size) == ERROR_SUCCESS) {
      text.resize(size / 2);
      while (!text.empty() && text.back() == u'\0') text.pop_back();
      result = text;
    }
  }
  RegCloseKey(key);
  return result;
}

bool WriteString(const std::u16string& keyPath, const std::u16string& valueName,
                 const std::u16string& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The size counts bytes and includes the terminator, so "ab" is written as 6 bytes.
  const bool ok =
      RegSetValueExW(key, valueName.c_str(), 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

std::string WriteFile(const std::string& folder, const std::string& name,
                      const std::string& bytes) {
  const std::string path = folder + "/" + name;
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}
