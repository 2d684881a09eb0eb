#pragma once

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/writer/Extents.h"
#include "engine/dxf/writer/Plan.h"
#include "engine/dxf/writer/TagWriter.h"

namespace dxf::writer {

// The CLASSES section: the classes of the objects written below that are not built
// into DXF (LAYOUT, the dictionary with default and its placeholder).
void WriteClassesSection(TagWriter& out);

// The OBJECTS section: the root dictionary with ACAD_GROUP (every GROUP), ACAD_LAYOUT
// (Model and Layout1) and ACAD_PLOTSTYLENAME (Normal), which is what AutoCAD needs
// to open the file and what ezdxf's audit asks for.
void WriteObjectsSection(TagWriter& out, const Plan& plan, const Drawing& drawing,
                         const Box& extents);

}  // namespace dxf::writer
