#pragma once

#include <string_view>

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/reader/EntityTags.h"
#include "engine/dxf/reader/ReadContext.h"

namespace dxf::reader {

// Reads the entity whose (0, kind) tag is current, with the entities that belong
// to it (VERTEX, ATTRIB, SEQEND); the next (0, ...) tag is current afterwards.
// False when the entity, once read, is of a form the model leaves out.
using EntityReader = bool (*)(ReadContext& ctx, Entity& entity, EntityFlags& flags);

// The reader of a kind taken into the model, or none.
EntityReader FindEntityReader(std::string_view kind);

bool ReadLineEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags);
bool ReadPointEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags);
bool ReadCircleEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags);
bool ReadArcEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags);
bool ReadEllipseEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags);
bool ReadSolidEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags);
bool ReadTraceEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags);
bool ReadSplineEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags);
bool ReadTextEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags);
bool ReadAttdefEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags);
bool ReadMTextEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags);
bool ReadLwPolylineEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags);
bool ReadPolylineEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags);
bool ReadHatchEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags);
bool ReadInsertEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags);

// TEXT, ATTRIB and ATTDEF share their tags but for the vertical alignment,
// which ATTRIB and ATTDEF keep in 74 (their 73 is a field length).
enum class TextKind { Text, Attribute, AttributeDefinition };
void ReadTextTags(ReadContext& ctx, EntityCommon& common, EntityFlags& flags, Text& text,
                  TextKind kind);

}  // namespace dxf::reader
