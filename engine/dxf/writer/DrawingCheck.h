#pragma once

#include <vector>

#include "engine/dxf/DxfModel.h"

namespace dxf::writer {

// Checks what ties the parts of a drawing together before anything is written; throws
// WriteError naming the fault:
// - block names are valid, unique (regardless of case) and not those of the two
//   layout blocks;
// - every INSERT names a block of the drawing, and no block holds itself through a
//   chain of INSERTs (readers that expand blocks would never end);
// - GROUP members are positions of model space entities, each at most once per group,
//   and group names are unique.
void CheckDrawing(const Drawing& drawing);

// Positions of the drawing's blocks so that every block comes after the blocks it
// inserts. Expects a drawing that passed CheckDrawing.
std::vector<std::size_t> BlocksInDependencyOrder(const Drawing& drawing);

}  // namespace dxf::writer
