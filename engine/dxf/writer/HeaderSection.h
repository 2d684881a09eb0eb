#pragma once

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/writer/Extents.h"
#include "engine/dxf/writer/TagWriter.h"

namespace dxf::writer {

// The HEADER section: version, code page, insertion base, units, extents, the next
// free handle, and the custom properties as $CUSTOMPROPERTYTAG / $CUSTOMPROPERTY
// pairs in their order.
void WriteHeaderSection(TagWriter& out, const Drawing& drawing, const Box& extents,
                        Handle handseed);

}  // namespace dxf::writer
