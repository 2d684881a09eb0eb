#pragma once

#include <string>
#include <string_view>

namespace dxf::reader {

// The text of an MTEXT with its formatting codes taken out: \P (and the line
// breaks \X and \N) become CR LF, \~ a no-break space, \\ \{ \} their
// characters; braces, font/height/colour/tracking/oblique/width/alignment/
// paragraph codes (\f..; \H..; \C..; \c..; \T..; \Q..; \W..; \A..; \p..;) and
// the underline/overline/strike toggles are dropped; a stack \Sa^b; reads "a/b".
// A tab written as ^I becomes a tab. %% codes are left for ResolvePercentCodes.
// Works on UTF-8 byte by byte: every code is ASCII and never a part of a
// multi-byte character.
std::string MTextPlainText(std::string_view raw);

}  // namespace dxf::reader
