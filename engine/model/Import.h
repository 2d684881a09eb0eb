#pragma once

#include <memory>

#include "engine/dxf/DxfModel.h"
#include "engine/model/Model.h"

namespace engine {

// Builds the drawing engine's model of a DXF drawing.
//
// Every model-space entity becomes a drawing object, in file order. Entities drawn in
// an object coordinate system (extrusion other than +Z) are brought into world
// coordinates first, so every object of the model lies in the XY plane of the drawing.
// Each GROUP object becomes a group holding its members, placed where its first member
// stands. An entity claimed by several GROUP objects belongs to the first one; member
// positions outside model space are ignored. Layers, linetypes, blocks, $INSUNITS and
// the custom properties are taken over.
//
// The objects share the drawing's entities (see EntityObject) and keep the drawing
// alive while any of them lives; the drawing's entities and groups must not change
// meanwhile. They are made when first needed (Model::DeferObjects).
std::shared_ptr<Model> BuildModel(std::shared_ptr<const dxf::Drawing> drawing);
// The same; moved entities (Drawing::moved) become the drawing's own when the objects are
// made, and not before: a drawing that is only written never needs them so.
std::shared_ptr<Model> BuildModel(std::shared_ptr<dxf::Drawing> drawing);
// The same over a copy of the drawing.
std::shared_ptr<Model> BuildModel(const dxf::Drawing& drawing);

}  // namespace engine
