#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace dxf::reader {

// Korean Johab (code page 1361) to UTF-8. ICU as shipped has no Johab data, and
// the encoding is algorithmic: Hangul syllables are three 5-bit jamo indices,
// symbols and Hanja are KS X 1001 moved by a formula, so they are handed to
// `decodeKsX1001` as EUC-KR bytes. Bytes that are not Johab become U+FFFD and
// are counted in `replacements`.
std::string DecodeJohab(std::string_view bytes,
                        const std::function<std::string(std::string_view)>& decodeKsX1001,
                        std::size_t& replacements);

}  // namespace dxf::reader
