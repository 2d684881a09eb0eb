#pragma once

#include <vector>

#include "engine/dxf/DxfModel.h"
#include "engine/model/AttributeStore.h"

// Attribute sets as DXF extended data: one application per set, named like the set;
// per attribute, in order, a 1000 group with its name, then its value: type 3 as
// 1071, type 5 as 1040, type 8 as 1000, type 11 as 1070 (-1 or 0).
namespace engine {

// Shared by every object with the same sets, and by every call.
dxf::XDataList ToXData(const AttributeSets& sets);

// Takes out of `xdata` every application written in that form and adds it to `sets`
// (a set already there is left alone, and so is its application). Whatever else the
// entity carries stays in `xdata`.
void LoadAttributeSets(std::vector<dxf::XDataApp>& xdata, AttributeSets& sets);

}  // namespace engine
