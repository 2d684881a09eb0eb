#pragma once

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace dxf::reader {

// The first `byte` in [from, end), or null: a line end of a text file, the end of a
// string of a binary one. Most values of a drawing are short, so one 16-byte probe
// finds it before memchr's setup would have paid off.
inline const char* FindByte(const char* from, const char* end, char byte) {
#ifdef __SSE2__
  if (end - from >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(byte))));
    if (mask != 0) return from + __builtin_ctz(mask);
    from += 16;
  }
#endif
  return static_cast<const char*>(std::memchr(from, byte, static_cast<std::size_t>(end - from)));
}

}  // namespace dxf::reader
