#pragma once

#include "engine/dxf/reader/ReadContext.h"

namespace dxf::reader {

// Each reads one section from its (2, name) tag; its (0, ENDSEC) is current after.
void ReadHeaderSection(ReadContext& ctx);
// Some writers close the HEADER early and go on with variables (9) outside any
// section. Group code 9 belongs to the header alone, so they are taken as more
// of it, from the current (9, name) tag to the next ENDSEC.
void ContinueHeaderSection(ReadContext& ctx);
// Custom properties are decoded once the whole file is read: the header's code
// page may come after them, and the header may come in parts.
void DecodeCustomProperties(ReadContext& ctx);
void ReadTablesSection(ReadContext& ctx);
void ReadBlocksSection(ReadContext& ctx);
void ReadEntitiesSection(ReadContext& ctx);
void ReadObjectsSection(ReadContext& ctx);
// CLASSES, THUMBNAILIMAGE, ACDSDATA and the like: nothing of them is kept.
void SkipSection(ReadContext& ctx);

// Matches the GROUP objects read to model-space entities and dictionary names.
void ResolveGroups(ReadContext& ctx);

}  // namespace dxf::reader
