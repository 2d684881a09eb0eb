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

// The model space entities in order, as WriteEntitiesSection writes them, formatted
// `runLength` at a time by up to `workers` threads (1: on this one alone) and put out
// in order; what is refused is the first refusal in order, as when written one by one.
void WriteModelSpaceEntities(TagWriter& out, Plan& plan, const Drawing& drawing,
                             std::size_t runLength, unsigned workers);

// How many handles the two sections draw from the plan: one per block entity, and
// those each entity draws for itself (EntityWriter::HandlesDrawn).
std::size_t BlockAndEntityHandlesDrawn(const Drawing& drawing);

}  // namespace dxf::writer
