#pragma once

// The per-user registry: the Win32 registry functions over an SQLite database
// ($LIMNER_REGISTRY, else $XDG_CONFIG_HOME/limner/registry.sqlite, else
// ~/.config/limner/registry.sqlite). Same return codes and value semantics as the
// real functions. The "A" calls take Windows-1252 text, the "W" calls UTF-16.
//
// HKEY_CURRENT_USER is the one root; any other predefined key is an invalid handle.
// Names compare caselessly (Unicode case folding) and keep their first spelling.
// Reading never creates anything, not even the database file. Keys have no class, and
// only non-volatile keys can be created. The functions are safe to call from several
// threads; calls of one process are serialised, and other processes are waited for.

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

struct RegistryKeyHandle;
using HKEY = RegistryKeyHandle*;
using LONG = std::int32_t;
using DWORD = std::uint32_t;
using REGSAM = std::uint32_t;
using BYTE = std::uint8_t;

HKEY PredefinedKey(std::uint32_t id);
inline const HKEY HKEY_CURRENT_USER = PredefinedKey(0x80000001u);

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_OUTOFMEMORY = 14;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_BAD_PATHNAME = 161;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_KEY_DELETED = 1018;
inline constexpr LONG ERROR_REGISTRY_IO_FAILED = 1016;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD options, REGSAM access, HKEY* result);
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                     REGSAM access, const void* security, HKEY* result, DWORD* disposition);
LONG RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD reserved, char16_t* keyClass,
                     DWORD options, REGSAM access, const void* security, HKEY* result,
                     DWORD* disposition);
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
LONG RegQueryValueExW(HKEY key, const char16_t* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);
LONG RegSetValueExW(HKEY key, const char16_t* valueName, DWORD reserved, DWORD type,
                    const BYTE* data, DWORD dataSize);
LONG RegDeleteValueA(HKEY key, const char* valueName);
LONG RegDeleteValueW(HKEY key, const char16_t* valueName);
LONG RegDeleteKeyA(HKEY key, const char* subKey);  // only a key without sub-keys
LONG RegDeleteKeyW(HKEY key, const char16_t* subKey);
LONG RegDeleteTreeA(HKEY key, const char* subKey);  // the key and everything below it
LONG RegDeleteTreeW(HKEY key, const char16_t* subKey);
LONG RegEnumKeyExW(HKEY key, DWORD index, char16_t* name, DWORD* nameLength, DWORD* reserved,
                   char16_t* keyClass, DWORD* classLength, void* lastWriteTime);
LONG RegCloseKey(HKEY key);

// Runs `update` as one change of the registry: the registry calls it makes on this
// thread read and write under one write lock (other processes and threads wait for it)
// and take effect together when it returns, or not at all when it throws. A value read,
// changed and stored inside it cannot lose a change someone else made meanwhile.
// Returns ERROR_SUCCESS, or the code of the lock or the commit that failed; an
// exception from `update` passes on after the changes are dropped. Inside another
// update it simply runs `update` as part of that one.
// Inside a look at the registry (RegReadAtomically) it runs nothing and returns
// ERROR_ACCESS_DENIED.
LONG RegUpdateAtomically(const std::function<void()>& update);

// Runs `read` as one look at the registry: the registry calls it makes on this thread
// see one state of it, read under one lock that other processes share, taken once
// instead of once per call. A call inside it that would change the registry fails with
// ERROR_ACCESS_DENIED and changes nothing (a value stored as it is already changes
// nothing). Returns ERROR_SUCCESS, or the code of the look that could not start, when
// `read` is not run; an exception from `read` passes on. Inside an update or another
// look it simply runs `read` as part of that one.
LONG RegReadAtomically(const std::function<void()>& read);

// For messages to the user: the current user's registry file (empty when there is no
// home folder to keep it in), and what stopped the last failing registry call of this
// thread ("file is not a database", "Permission denied"), forgotten once taken.
std::string RegistryFile();
std::string TakeRegistryFailure();

}  // namespace platform
