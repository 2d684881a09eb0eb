#pragma once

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

}  // namespace dxf::reader
