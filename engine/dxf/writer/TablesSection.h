#pragma once

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/writer/Extents.h"
#include "engine/dxf/writer/Plan.h"
#include "engine/dxf/writer/TableContents.h"
#include "engine/dxf/writer/TagWriter.h"

namespace dxf::writer {

// The TABLES section: VPORT (*Active, looking at the extents), LTYPE, LAYER, STYLE,
// VIEW, UCS, APPID, DIMSTYLE (Standard) and BLOCK_RECORD (the two layouts and every
// block), each table and entry with its handle, owner and subclass markers.
void WriteTablesSection(TagWriter& out, Plan& plan, const Drawing& drawing,
                        const TableContents& contents, const Box& extents);

// How many handles WriteTablesSection draws from the plan (the table entries but the
// block records, whose handles the plan holds).
std::size_t TableHandlesDrawn(const TableContents& contents);

}  // namespace dxf::writer
