#pragma once

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace dxf::reader {

// The first '\n' in [from, end), or null. Most values of a drawing are short, so one
// 16-byte probe finds the line end before memchr's setup would have paid off.
inline const char* FindLineEnd(const char* from, const char* end) {
#ifdef __SSE2__
  if (end - from >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'))));
    if (mask != 0) return from + __builtin_ctz(mask);
    from += 16;
  }
#endif
  return static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
}

}  // namespace dxf::reader
