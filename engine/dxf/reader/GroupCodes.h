#pragma once

namespace dxf::reader {

// Group codes run from 0 to 1071; 999 is a comment.
constexpr int kMaxGroupCode = 1071;
constexpr int kCommentCode = 999;

// How a binary DXF stores the value of a group code. Text files write every value
// as a line; binary ones need the width, which is fixed by the code's range.
enum class ValueType { String, Int16, Int32, Int64, Double, Bool, Chunk };

ValueType ValueTypeOf(int code);

}  // namespace dxf::reader
