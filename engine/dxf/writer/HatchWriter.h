#pragma once

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/writer/TagWriter.h"

namespace dxf::writer {

// The AcDbHatch part of a HATCH: boundary paths (polyline or edges), style, pattern
// and seed points. A path is a polyline path when it has polyline vertices and an
// edge path otherwise, whatever its flags claim, so the flags always match the data.
// The hatch is written non-associative: the boundary objects it was tied to are not
// in the file under the handles it would name.
void WriteHatchBody(TagWriter& out, const Hatch& hatch, const Vec3& extrusion);

}  // namespace dxf::writer
