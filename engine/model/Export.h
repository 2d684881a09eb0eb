#pragma once

#include <vector>

#include "engine/dxf/DxfModel.h"
#include "engine/model/Model.h"

namespace engine {

// The symbol drawing of the given primitives, moved so that the datum is the origin.
//
// - Entities come in the primitives' order, each moved by (-datumX, -datumY) and on its
//   own layer. A group contributes its members, depth first in member order, and is
//   kept as a GROUP object naming them.
// - A composite stays an INSERT; its block definition and the blocks nested in it are
//   copied unchanged. A composite whose placement no INSERT can express (a sheared one,
//   made by converting a non-uniformly scaled insert that holds a rotated one) is
//   written as its pieces instead.
// - Each object's attribute sets become XDATA, one application per set named like the
//   set: per attribute, in order, a 1000 group with its name and then its value: type 3
//   as 1071, type 5 as 1040, type 8 as 1000, type 11 as 1070 (-1 or 0).
// - The layer table holds "0" and every layer the entities and copied blocks use; the
//   header keeps $INSUNITS; the model's custom properties are not copied (a
//   symbol file gets only the properties that are set on it).
//
// Raises 5 for an object that is not one of this engine's objects.
dxf::Drawing ExportSymbol(const Model& model, const std::vector<host::DrawingObjectPtr>& primitives,
                          double datumX, double datumY);

// The same drawing with its model space held as moved entities (Drawing::moved) over
// the objects' own, which they keep alive: no moved copy of the selection is made.
// The objects' entities must not change while the drawing lives.
dxf::Drawing ExportMovedSymbol(const Model& model,
                               const std::vector<host::DrawingObjectPtr>& primitives, double datumX,
                               double datumY);

}  // namespace engine
