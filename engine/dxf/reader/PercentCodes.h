#pragma once

#include <string>
#include <string_view>

#include "engine/dxf/reader/TextDecoder.h"

namespace dxf::reader {

// Resolves the %% control codes of TEXT, ATTRIB and ATTDEF (also honoured in
// MTEXT): %%c is U+2300 DIAMETER SIGN (the sign the code draws; Ø, which some
// readers put there, is a letter), %%d U+00B0, %%p U+00B1, %%% a percent sign,
// %%nnn the character numbered nnn. The underline, overline and strike-through
// toggles %%u %%o %%k are dropped. Letter case is ignored; anything else stays.
std::string ResolvePercentCodes(std::string_view text, TextDecoder& decoder);

}  // namespace dxf::reader
