#include "commands/Registration.h"

#include <array>
#include <string_view>

#include "commands/ClassIdentity.h"
#include "platform/Registry.h"
#include "platform/Strings.h"

namespace symbol_extract {
namespace {

using platform::HKEY_CURRENT_USER;

struct ClassEntry {
  const platform::Guid& clsid;
  std::u16string_view progId;
  // Default value of the class and ProgID keys: the class's help string, or its name
  // when it has none.
  std::u16string_view description;
};

const std::array<ClassEntry, 2> kClasses = {{
    {CLSID_Extract, kExtractProgId, kExtractHelpString},
    {CLSID_ExtractAllAsParts, kExtractAllAsPartsProgId, u"ExtractAllAsParts"},
}};

const std::u16string kClassesRoot = u"Software\\Classes\\";

std::u16string ClassKey(const ClassEntry& entry) {
  return kClassesRoot + u"CLSID\\" + entry.clsid.ToString();
}
std::u16string ProgIdKey(const ClassEntry& entry) {
  return kClassesRoot + std::u16string(entry.progId);
}
std::u16string TypeLibKey() {
  return kClassesRoot + u"TypeLib\\" + LIBID_KT380LMSymbolExtract.ToString();
}
std::u16string TypeLibVersionKey() { return TypeLibKey() + u"\\1.0"; }

bool SetString(const std::u16string& keyPath, const char16_t* valueName,
               std::u16string_view value) {
  platform::HKEY key = nullptr;
  if (platform::RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr,
                                platform::REG_OPTION_NON_VOLATILE, platform::KEY_WRITE, nullptr,
                                &key, nullptr) != platform::ERROR_SUCCESS) {
    return false;
  }
  // REG_SZ data carries its terminator.
  const std::u16string data(value);
  const auto size = static_cast<platform::DWORD>((data.size() + 1) * sizeof(char16_t));
  const bool written =
      platform::RegSetValueExW(key, valueName, 0, platform::REG_SZ,
                               reinterpret_cast<const platform::BYTE*>(data.c_str()),
                               size) == platform::ERROR_SUCCESS;
  platform::RegCloseKey(key);
  return written;
}

bool DeleteTree(const std::u16string& keyPath) {
  const platform::LONG result = platform::RegDeleteTreeW(HKEY_CURRENT_USER, keyPath.c_str());
  return result == platform::ERROR_SUCCESS || result == platform::ERROR_FILE_NOT_FOUND;
}

// The host loads the library by this path, so it must name the file exactly: absolute,
// and text that survives the trip through the registry's UTF-16 strings (file names are
// bytes; not every byte sequence is text).
bool IsRegistrablePath(const std::string& path) {
  return !path.empty() && path.front() == '/' && platform::ToUtf8(platform::FromUtf8(path)) == path;
}

bool WriteClass(const ClassEntry& entry, const std::u16string& libraryPath) {
  const std::u16string classKey = ClassKey(entry);
  const std::u16string serverKey = classKey + u"\\InprocServer32";
  const std::u16string clsidText = entry.clsid.ToString();
  return SetString(classKey, u"", entry.description) && SetString(serverKey, u"", libraryPath) &&
         SetString(serverKey, u"ThreadingModel", u"Apartment") &&
         SetString(classKey + u"\\ProgID", u"", entry.progId) &&
         SetString(classKey + u"\\TypeLib", u"", LIBID_KT380LMSymbolExtract.ToString()) &&
         SetString(ProgIdKey(entry), u"", entry.description) &&
         SetString(ProgIdKey(entry) + u"\\CLSID", u"", clsidText);
}

}  // namespace

platform::HRESULT RegisterLibraryClasses(const std::string& libraryPath) {
  if (!IsRegistrablePath(libraryPath)) return platform::SELFREG_E_CLASS;
  const std::u16string path = platform::FromUtf8(libraryPath);
  // Start from nothing, so that no value of an earlier registration lingers.
  if (platform::Failed(UnregisterLibraryClasses())) return platform::SELFREG_E_CLASS;
  bool written = true;
  for (const ClassEntry& entry : kClasses) written = written && WriteClass(entry, path);
  written = written && SetString(TypeLibVersionKey(), u"", kLibraryName);
  if (!written) {
    // Half a registration would send the host to a class it cannot create.
    UnregisterLibraryClasses();
    return platform::SELFREG_E_CLASS;
  }
  return platform::S_OK;
}

platform::HRESULT UnregisterLibraryClasses() {
  bool removed = true;
  for (const ClassEntry& entry : kClasses) {
    removed = DeleteTree(ClassKey(entry)) && removed;
    removed = DeleteTree(ProgIdKey(entry)) && removed;
  }
  removed = DeleteTree(TypeLibVersionKey()) && removed;
  // The library's key holds its versions; it goes only when no other version is left,
  // which the registry refuses otherwise.
  platform::RegDeleteKeyW(HKEY_CURRENT_USER, TypeLibKey().c_str());
  return removed ? platform::S_OK : platform::SELFREG_E_CLASS;
}

}  // namespace symbol_extract
