/*
 * Turns Johab bytes into UTF-8. DecodeJohab copies ASCII and takes other bytes in pairs: leads
 * from 0x84 to 0xD3 are Hangul, which HangulOf computes from the bits, and the rest go through
 * KsX1001Of, which rewrites symbols and Hanja as EUC-KR for the caller's decoder. A pair that
 * neither can place becomes U+FFFD and is counted.
 */
#include "engine/dxf/reader/JohabDecoder.h"

#include <array>

#include "engine/dxf/reader/TextDecoder.h"

namespace dxf::reader {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Johab's 5-bit jamo codes to the indices of Unicode's syllable formula; -1 for
// the fill code, -2 for codes that are not used.
constexpr std::array<int, 32> kInitial{-2, -1, 0,  1,  2,  3,  4,  5,  6,  7,  8,
                                       9,  10, 11, 12, 13, 14, 15, 16, 17, 18, -2,
                                       -2, -2, -2, -2, -2, -2, -2, -2, -2, -2};
constexpr std::array<int, 32> kMedial{-2, -2, -1, 0,  1,  2,  3,  4,  -2, -2, 5,
                                      6,  7,  8,  9,  10, -2, -2, 11, 12, 13, 14,
                                      15, 16, -2, -2, 17, 18, 19, 20, -2, -2};
// Real finals start at 1, since index 0 in the syllable formula means no final; code 18 is a gap
// in the middle.
constexpr std::array<int, 32> kFinal{-2, -1, 1,  2,  3,  4,  5,  6,  7,  8,  9,
                                     10, 11, 12, 13, 14, 15, 16, -2, 17, 18, 19,
                                     20, 21, 22, 23, 24, 25, 26, 27, -2, -2};

// A lone jamo (the others filled) is a Hangul compatibility jamo.
constexpr std::array<char32_t, 19> kLoneInitial{
    0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141, 0x3142, 0x3143, 0x3145,
    0x3146, 0x3147, 0x3148, 0x3149, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
constexpr std::array<char32_t, 27> kLoneFinal{
    0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136, 0x3137, 0x3139, 0x313A,
    0x313B, 0x313C, 0x313D, 0x313E, 0x313F, 0x3140, 0x3141, 0x3142, 0x3144,
    0x3145, 0x3146, 0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

// Below the top bit lie three 5-bit fields: initial, medial, final. 0x8861 splits into 2, 3 and 1,
// which the tables turn into 0, 0 and fill, giving U+AC00.
char32_t HangulOf(unsigned code) {
  int initial = kInitial[(code >> 10) & 31];
  int medial = kMedial[(code >> 5) & 31];
  int final = kFinal[code & 31];
  if (initial == -2 || medial == -2 || final == -2) return kReplacement;
  if (initial >= 0 && medial >= 0)
    return 0xAC00 + static_cast<char32_t>((initial * 21 + medial) * 28 + (final < 0 ? 0 : final));
  // A final stands alone or in a full syllable; with just one of the other two there is no
  // character for it. The index is shifted by one because finals count from 1.
  if (final >= 0) return initial < 0 && medial < 0 ? kLoneFinal[final - 1] : kReplacement;
  if (initial >= 0) return kLoneInitial[initial];
  // Only the medial can be left by now, as the checks above have returned for every other
  // combination.
  if (medial >= 0) return 0x314F + static_cast<char32_t>(medial);
  return 0x3164;  // all filled: the Hangul filler
}

// Row and column of KS X 1001 for a Johab symbol or Hanja, as EUC-KR bytes;
// empty when the pair is outside those areas.
std::string KsX1001Of(unsigned char lead, unsigned char trail) {
  // Each lead byte covers two rows of 94 columns, hence the factor 2.
  int firstRow = 0;
  if (lead >= 0xD9 && lead <= 0xDE) {
    firstRow = 0x21 + 2 * (lead - 0xD9);
  } else if (lead >= 0xE0 && lead <= 0xF9) {
    firstRow = 0x4A + 2 * (lead - 0xE0);
  } else {
    return {};
  }
  // The two trail ranges join into one index from 0 to 187: 78 values, then 110. Lead 0xD9 with
  // trail 0xA1 gives 94, the first column of the second row, and so the bytes 0xA2 0xA1.
  int index = -1;
  if (trail >= 0x31 && trail <= 0x7E) index = trail - 0x31;
  if (trail >= 0x91 && trail <= 0xFE) index = trail - 0x91 + 78;
  if (index < 0) return {};
  int row = firstRow + index / 94, column = 0x21 + index % 94;
  return {static_cast<char>(row | 0x80), static_cast<char>(column | 0x80)};
}

}  // namespace

// `replacements` is added to, not reset, so a caller can sum it over several strings.
std::string DecodeJohab(std::string_view bytes,
                        const std::function<std::string(std::string_view)>& decodeKsX1001,
                        std::size_t& replacements) {
  std::string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    unsigned char lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    char32_t decoded = kReplacement;
    // A lead byte at the very end has no trail and falls through to the replacement.
    if (i + 1 < bytes.size()) {
      unsigned char trail = static_cast<unsigned char>(bytes[i + 1]);
      if (lead >= 0x84 && lead <= 0xD3) {
        decoded = HangulOf(static_cast<unsigned>(lead) << 8 | trail);
      } else if (std::string euc = KsX1001Of(lead, trail); !euc.empty()) {
        out += decodeKsX1001(euc);
        i += 2;
        continue;
      }
    }
    if (decoded == kReplacement) {
      ++replacements;
      out += "\uFFFD";
      // Only the lead is skipped, so the next byte gets its own chance: 0xFF followed by 'A' gives
      // one U+FFFD and keeps the 'A'.
      ++i;
      continue;
    }
    AppendUtf8(out, decoded);
    i += 2;
  }
  return out;
}

}  // namespace dxf::reader
