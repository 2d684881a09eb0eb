#pragma once

// What the symbol tables must hold for the drawing to be complete: every layer,
// linetype, text style and XDATA application that an entity (in model space or in a
// block) refers to. A reference to an entry that is not in its table makes AutoCAD
// refuse the file and ezdxf repair it, so the tables are built from the references.

#include <string>
#include <vector>

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/writer/Names.h"

namespace dxf::writer {

struct TableContents {
  // "0" first, then the drawing's own layers in their order, then those only used.
  std::vector<Layer> layers;
  NameSet linetypes;  // beyond ByBlock, ByLayer and Continuous
  NameSet styles;     // beyond Standard
  NameSet apps;       // beyond ACAD
};

// Throws WriteError, naming the entity, for a name that DXF cannot hold and for an
// entity that carries the same XDATA application twice.
TableContents CollectTableContents(const Drawing& drawing);

// Linetype names every drawing has and that need no entry of their own here.
bool IsBuiltInLinetype(std::string_view name);

}  // namespace dxf::writer
