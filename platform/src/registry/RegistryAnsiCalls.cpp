// The "A" calls: names, paths and string data in the ANSI code page (Windows-1252),
// stored as the "W" calls store them, so that both see the same registry.

#include <optional>
#include <string>

#include "RegistryFailure.h"
#include "RegistryValues.h"
#include "platform/Strings.h"

namespace platform {
namespace {

using registry::Failure;
using registry::Guarded;

// Text that cannot be converted becomes ERROR_INVALID_PARAMETER; Guarded would otherwise report it
// as ERROR_REGISTRY_IO_FAILED. Running out of memory passes through unchanged, so that Guarded
// still answers ERROR_OUTOFMEMORY.
std::u16string Widened(std::string_view text) {
  try {
    return FromAnsi(text);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    throw Failure{ERROR_INVALID_PARAMETER};
  }
}

// Null stays apart from empty text: RegDeleteKeyW, for one, refuses a null sub-key with
// ERROR_INVALID_PARAMETER but splits an empty one into no names.
std::optional<std::u16string> WidenedOrNone(const char* text) {
  if (!text) return std::nullopt;
  return Widened(text);
}

// The pointer leads into `text`, so callers keep the optional in a local until the "W" call
// returns.
const char16_t* PointerTo(const std::optional<std::u16string>& text) {
  return text ? text->c_str() : nullptr;
}

// A null name and an empty one both give the empty view, so they address the same value.
std::u16string_view NameOf(const std::optional<std::u16string>& name) {
  return name ? std::u16string_view(*name) : std::u16string_view();
}

// String data is kept as UTF-16LE whatever the host's byte order.
std::vector<BYTE> Utf16LeBytes(std::u16string_view text) {
  std::vector<BYTE> bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t unit : text) {
    // Low byte first: the euro sign, U+20AC, becomes the bytes AC 20.
    bytes.push_back(static_cast<BYTE>(unit & 0xff));
    bytes.push_back(static_cast<BYTE>(unit >> 8));
  }
  return bytes;
}

std::u16string FromUtf16LeBytes(const std::vector<BYTE>& bytes) {
  // A stray last byte (a "W" write of odd size) is no character and is dropped.
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The shift binds tighter than the or: bytes AC 20 give 0xAC | 0x2000 = 0x20AC.
    text[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  }
  return text;
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result) {
  // Cleared here as well as in the "W" call, which is not reached when widening the path fails.
  if (result) *result = nullptr;
  return Guarded([&] {
    const auto wide = WidenedOrNone(subKey);
    return RegOpenKeyExW(key, PointerTo(wide), options, access, result);
  });
}

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char*, DWORD options,
                     REGSAM access, const void* security, HKEY* result, DWORD* disposition) {
  if (result) *result = nullptr;
  return Guarded([&] {
    const auto wide = WidenedOrNone(subKey);
    // The key class is ignored, so null goes on in its place.
    return RegCreateKeyExW(key, PointerTo(wide), reserved, nullptr, options, access, security,
                           result, disposition);
  });
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize) {
  if (registry::BadQueryArguments(reserved, data, dataSize)) return ERROR_INVALID_PARAMETER;
  return Guarded([&] {
    const auto name = WidenedOrNone(valueName);
    registry::StoredValue value;
    const LONG result = registry::ReadValue(key, NameOf(name), value);
    if (result != ERROR_SUCCESS) return result;
    // Sizes are those of the ANSI text the caller receives, terminator included when
    // the stored string has one.
    if (registry::IsStringType(value.type)) {
      // Converted before Deliver sees it, so the size follows the new text: "ab" with its
      // terminator is stored as 6 bytes and handed over as 3.
      const std::string ansi = ToAnsi(FromUtf16LeBytes(value.data));
      value.data.assign(ansi.begin(), ansi.end());
    }
    return registry::Deliver(value, type, data, dataSize);
  });
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data,
                    DWORD dataSize) {
  if (registry::BadWriteArguments(data, dataSize)) return ERROR_INVALID_PARAMETER;
  return Guarded([&] {
    const auto name = WidenedOrNone(valueName);
    registry::StoredValue value{type, std::vector<BYTE>(data, data + dataSize)};
    if (registry::IsStringType(type)) {
      // The view's length is dataSize, not the distance to the first zero, so text after an
      // embedded zero, as in a list of strings, is converted too.
      value.data =
          Utf16LeBytes(Widened(std::string_view(reinterpret_cast<const char*>(data), dataSize)));
    }
    return registry::WriteValue(key, NameOf(name), value);
  });
}

LONG RegDeleteValueA(HKEY key, const char* valueName) {
  return Guarded([&] {
    const auto name = WidenedOrNone(valueName);
    return registry::EraseValue(key, NameOf(name));
  });
}

LONG RegDeleteKeyA(HKEY key, const char* subKey) {
  return Guarded([&] {
    const auto wide = WidenedOrNone(subKey);
    return RegDeleteKeyW(key, PointerTo(wide));
  });
}

LONG RegDeleteTreeA(HKEY key, const char* subKey) {
  return Guarded([&] {
    const auto wide = WidenedOrNone(subKey);
    // A null sub-key must arrive as null or empty: RegDeleteTreeW then empties the key itself
    // instead of removing one below it.
    return RegDeleteTreeW(key, PointerTo(wide));
  });
}

}  // namespace platform
