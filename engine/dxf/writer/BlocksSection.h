#pragma once

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/writer/Plan.h"
#include "engine/dxf/writer/TagWriter.h"

namespace dxf::writer {

// The BLOCKS section: *Model_Space and *Paper_Space (empty: their entities are in
// ENTITIES) and every block with its entities.
void WriteBlocksSection(TagWriter& out, Plan& plan, const Drawing& drawing);

// The ENTITIES section: the model space entities in order, each with the GROUPs that
// hold it as reactors.
void WriteEntitiesSection(TagWriter& out, Plan& plan, const Drawing& drawing);

// How many handles the two sections draw from the plan: one per block entity, and
// those each entity draws for itself (EntityWriter::HandlesDrawn).
std::size_t BlockAndEntityHandlesDrawn(const Drawing& drawing);

}  // namespace dxf::writer
