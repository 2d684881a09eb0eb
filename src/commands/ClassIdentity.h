#pragma once

#include "platform/Com.h"

// The library's component identities.
namespace symbol_extract {

inline constexpr char16_t kLibraryName[] = u"KT380LMSymbolExtract";
inline constexpr platform::Guid LIBID_KT380LMSymbolExtract{
    0x4E92C7F5, 0xA7B5, 0x4183, {0xAB, 0xA7, 0xA1, 0xAA, 0xCB, 0x57, 0x8F, 0x75}};

inline constexpr platform::Guid CLSID_Extract{
    0x7D258C47, 0xD358, 0x4B98, {0xB3, 0x6D, 0xAE, 0x48, 0x11, 0xD6, 0xE1, 0x93}};
inline constexpr platform::Guid IID__Extract{
    0xDDBF32AE, 0x907F, 0x4E9D, {0xA9, 0x15, 0x88, 0xD3, 0xB7, 0x47, 0xA2, 0xD0}};
inline constexpr char16_t kExtractProgId[] = u"KT380LMSymbolExtract.Extract";
// Two copies of the phrase joined by a literal backslash and 'n', as the type library has it.
inline constexpr char16_t kExtractHelpString[] =
    u"Extract current selection (of AutoCAD symbol drawing) as symbol\\n"
    u"Extract current selection (of AutoCAD symbol drawing) as symbol";

inline constexpr platform::Guid CLSID_ExtractAllAsParts{
    0xC1B96408, 0x8DFD, 0x40A2, {0x8C, 0x97, 0xAE, 0x26, 0xDF, 0x92, 0xCB, 0x89}};
inline constexpr platform::Guid IID__ExtractAllAsParts{
    0xDA6CE5F1, 0x92E7, 0x484B, {0xAC, 0x7E, 0x88, 0xB4, 0x15, 0xD6, 0x72, 0xB4}};
inline constexpr char16_t kExtractAllAsPartsProgId[] = u"KT380LMSymbolExtract.ExtractAllAsParts";

}  // namespace symbol_extract
