#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/reader/ReadContext.h"

namespace dxf::reader {

// Where the entities of one list go.
enum class EntitySpace {
  ModelSpace,  // the ENTITIES section or a model-space block: 67 = 1 means paper space
  Block,       // an ordinary block definition
  PaperSpace,  // a paper-space block: nothing is taken
};

// Reads entities from the current (0, kind) tag up to the (0, `end`) tag, which is
// left current. Entities of kinds the model leaves out, and those of paper space,
// are counted in Drawing::leftOut by kind. `into` may be null for paper space.
// `growFromRest`: the list runs to near the end of the input (the ENTITIES section),
// so when it fills up, its room is estimated from the bytes that remain.
void ReadEntityList(ReadContext& ctx, std::vector<Entity>* into, EntitySpace space,
                    std::string_view end, bool growFromRest = false);

// Where a stretch of the ENTITIES section read on its own ended: at the tag it was to
// stop at, at the section's ENDSEC, or elsewhere (past the tag, or out of room).
enum class PartEnd { AtStop, AtEnd, Astray };

// A stretch of the ENTITIES section, read as ReadEntityList reads the section, into
// the `count` entities at `slots`, made beforehand; those it does not take stay as they
// were made. It reads up to the first entity whose (0, kind) tag ends at or after byte
// `stopAt` (0: none), or up to the ENDSEC; `count` becomes the number of slots filled.
PartEnd ReadEntityListPart(ReadContext& ctx, Entity* slots, std::size_t& count,
                           std::uint64_t stopAt);

// The entities of the ENTITIES section from its (2, ENTITIES) tag up to its ENDSEC,
// which is left current, read in parts side by side: for large drawings in memory.
// False, with nothing read or changed, when the drawing is not read so; also when a
// part meets anything out of the ordinary (damage, a warning, text that does not
// decode), for which the section is to be read front to back, so that every message
// is given exactly as then.
bool ReadEntitiesInParts(ReadContext& ctx, std::vector<Entity>& into);

}  // namespace dxf::reader
