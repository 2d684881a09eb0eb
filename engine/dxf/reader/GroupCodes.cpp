/*
 * Tests a code against fixed ranges to find how its value is stored; a code that no range claims
 * is a String.
 */
#include "engine/dxf/reader/GroupCodes.h"

namespace dxf::reader {

ValueType ValueTypeOf(int code) {
  auto in = [code](int first, int last) { return code >= first && code <= last; };
  if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059))
    return ValueType::Double;
  if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1070))
    return ValueType::Int16;
  // 1071 follows directly on the Int16 range that ends at 1070, so it is named by itself.
  if (in(90, 99) || in(420, 459) || code == 1071) return ValueType::Int32;
  if (in(160, 169)) return ValueType::Int64;
  if (in(290, 299)) return ValueType::Bool;
  if (in(310, 319) || code == 1004) return ValueType::Chunk;
  return ValueType::String;
}

}  // namespace dxf::reader
