#pragma once

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/writer/Extents.h"
#include "engine/dxf/writer/TagWriter.h"

namespace dxf::writer {

// The HEADER section: version, code page, insertion base, units, extents, the next
// free handle, and the custom properties as $CUSTOMPROPERTYTAG / $CUSTOMPROPERTY
// pairs in their order.
void WriteHeaderSection(TagWriter& out, const Drawing& drawing, const Box& extents, Handle handseed);

// What an empty drawing's extents read in AutoCAD: min above max.
constexpr double kNoExtents = 1e20;

}  // namespace dxf::writer
