#pragma once

// The command classes this host runs, and the resources in their library that name
// each class's default interface.
namespace cli {

inline constexpr char16_t kExtractProgId[] = u"KT380LMSymbolExtract.Extract";
inline constexpr char16_t kExtractInterfaceResource[] = u"_IID_EXTRACT";
inline constexpr char16_t kExtractAllAsPartsProgId[] = u"KT380LMSymbolExtract.ExtractAllAsParts";
inline constexpr char16_t kExtractAllAsPartsInterfaceResource[] = u"_IID_EXTRACTALLASPARTS";

}  // namespace cli
