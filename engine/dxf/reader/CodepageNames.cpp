/*
 * Turns the two ways a drawing can name a code page, by name or by a small number, into ICU
 * converter names. Names are normalized and looked up in a fixed table, while numbers index a
 * short array. Both lookups return an owned string, or nullopt when nothing matches.
 */
#include "engine/dxf/reader/CodepageNames.h"

#include <array>
#include <cctype>
#include <utility>

namespace dxf::reader {

namespace {

// Drops spaces, tabs and carriage returns anywhere in the name as well as raising its case, so "
// ansi_1251\r" becomes "ANSI_1251".
std::string Upper(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\r') continue;
    // toupper is undefined for negative values, which a plain char above 0x7F can be, hence the
    // cast first.
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

// AutoCAD's names on the left. Where AutoCAD names an old standard (GB2312,
// KSC5601) the Windows superset reads the same bytes and more.
constexpr std::array<std::pair<std::string_view, std::string_view>, 47> kNames{{
    {"ANSI_874", "windows-874"},
    {"ANSI_932", "windows-932"},
    {"ANSI_936", "windows-936"},
    {"ANSI_949", "windows-949"},
    {"ANSI_950", "windows-950"},
    {"ANSI_1250", "windows-1250"},
    {"ANSI_1251", "windows-1251"},
    {"ANSI_1252", "windows-1252"},
    {"ANSI_1253", "windows-1253"},
    {"ANSI_1254", "windows-1254"},
    {"ANSI_1255", "windows-1255"},
    {"ANSI_1256", "windows-1256"},
    {"ANSI_1257", "windows-1257"},
    {"ANSI_1258", "windows-1258"},
    {"ANSI_1361", "johab"},
    {"DOS437", "ibm-437"},
    {"DOS850", "ibm-850"},
    {"DOS852", "ibm-852"},
    {"DOS855", "ibm-855"},
    {"DOS857", "ibm-857"},
    {"DOS860", "ibm-860"},
    {"DOS861", "ibm-861"},
    {"DOS863", "ibm-863"},
    {"DOS864", "ibm-864"},
    {"DOS865", "ibm-865"},
    {"DOS866", "ibm-866"},
    {"DOS869", "ibm-869"},
    {"DOS932", "windows-932"},
    {"MACINTOSH", "macintosh"},
    {"MAC-ROMAN", "macintosh"},
    {"BIG5", "windows-950"},
    {"KSC5601", "windows-949"},
    {"JOHAB", "johab"},
    {"GB2312", "windows-936"},
    {"ASCII", "windows-1252"},
    {"ISO8859-1", "ISO-8859-1"},
    {"ISO8859-2", "ISO-8859-2"},
    {"ISO8859-3", "ISO-8859-3"},
    {"ISO8859-4", "ISO-8859-4"},
    {"ISO8859-5", "ISO-8859-5"},
    {"ISO8859-6", "ISO-8859-6"},
    {"ISO8859-7", "ISO-8859-7"},
    {"ISO8859-8", "ISO-8859-8"},
    {"ISO8859-9", "ISO-8859-9"},
    {"UTF8", "UTF-8"},
    {"UTF-8", "UTF-8"},
    {"ANSI_65001", "UTF-8"},
}};

}  // namespace

std::optional<std::string> IcuNameOfCodepage(std::string_view dwgCodepage) {
  std::string key = Upper(dwgCodepage);
  // The comparison is exact, so a table key must itself be in capitals and without blanks, or no
  // input could match it.
  for (const auto& [dwg, icu] : kNames)
    if (key == dwg) return std::string(icu);
  return std::nullopt;
}

std::optional<std::string> IcuNameOfMultibyteIndex(int index) {
  static constexpr std::array<std::string_view, 5> kByIndex{"windows-932", "windows-950",
                                                            "windows-949", "johab", "windows-936"};
  // Checked before the subtraction, since 0 would otherwise wrap to a huge index; 5 reads element
  // 4, "windows-936".
  if (index < 1 || index > 5) return std::nullopt;
  return std::string(kByIndex[static_cast<std::size_t>(index - 1)]);
}

}  // namespace dxf::reader
