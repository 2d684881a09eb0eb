#pragma once

#include <vector>

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/writer/TagWriter.h"

namespace dxf::writer {

// One 1001 group per application, in order, each followed by its values with their
// own codes. A value must fit its code, or WriteError says which one does not:
//   1000, 1003 (layer name), 1005 (handle, hex)   strings
//   1002                                          "{" or "}", balanced per application
//   1004                                          binary as an even count of hex digits
//   1010 to 1013                                  points (also written 1020.., 1030..)
//   1040 to 1042                                  reals (integers are taken as reals)
//   1070                                          16-bit integers
//   1071                                          32-bit integers
void WriteXData(TagWriter& out, const XDataList& xdata);

}  // namespace dxf::writer
