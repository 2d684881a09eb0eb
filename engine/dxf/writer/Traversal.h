#pragma once

// Walking the entities of a drawing, and naming the one at fault in a message.

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/MovedEntities.h"

namespace dxf::writer {

// The DXF entity type the entity is written as: "LINE", "TEXT", "ATTDEF", ...
const char* KindName(const EntityData& data);
inline const char* KindName(const Entity& entity) { return KindName(entity.data); }

// "entity 3 (LINE)" or "entity 3 (LINE) of block "B"": positions count from 1.
std::string EntityPlace(const Entity& entity, std::size_t index, const Block* block);

// Model space, whether the drawing holds its entities or moved ones (Drawing::moved).
inline std::size_t ModelSpaceSize(const Drawing& drawing) {
  return drawing.moved ? drawing.moved->size() : drawing.entities.size();
}
// Entity i of model space before moving: its names, kind and counts are those written,
// its coordinates and XDATA may not be.
inline const Entity& ModelSpaceSource(const Drawing& drawing, std::size_t i) {
  return drawing.moved ? drawing.moved->Source(i) : drawing.entities[i];
}
// The XDATA written for entity i of model space.
inline const XDataList& ModelSpaceXData(const Drawing& drawing, std::size_t i) {
  return drawing.moved ? drawing.moved->XData(i) : drawing.entities[i].common.xdata;
}
// The data of entity i of model space as written, made in `scratch` when it is a moved
// one; its common properties are ModelSpaceSource's but for the XDATA.
inline const EntityData& ModelSpaceData(const Drawing& drawing, std::size_t i,
                                        EntityData& scratch) {
  if (!drawing.moved) return drawing.entities[i].data;
  drawing.moved->Move(i, scratch);
  return scratch;
}

// Calls `visit(i, insert)` for each INSERT of model space, in order: from the moved
// entities' own list where there is one, so other entities are never touched.
template <typename Visit>
void ForEachModelSpaceInsert(const Drawing& drawing, Visit&& visit) {
  if (drawing.moved) {
    for (std::size_t i : drawing.moved->InsertPositions())
      visit(i, *GetIf<Insert>(&drawing.moved->Source(i).data));
    return;
  }
  for (std::size_t i = 0; i < drawing.entities.size(); ++i)
    if (const auto* insert = GetIf<Insert>(&drawing.entities[i].data)) visit(i, *insert);
}

// Every entity of model space (ModelSpaceSource), then of each block in order, with
// the XDATA written for it; `block` is null for model space. Attributes of an INSERT
// are part of their INSERT and not visited alone.
void ForEachEntity(const Drawing& drawing,
                   const std::function<void(const Entity&, const XDataList& xdata,
                                            std::size_t index, const Block* block)>& visit);

// Runs `work`; a WriteError from it comes out again with "`place`: " in front, so the
// message says which part of the drawing could not be written. `place` is the text or
// a function that makes it, called only when there is a message to make: most places
// are never named, and naming each costs more than writing it.
template <typename Place, typename Work>
decltype(auto) InPlace(Place&& place, Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (const WriteError& error) {
    if constexpr (std::is_invocable_v<Place>) {
      throw WriteError(std::string(place()) + ": " + error.what());
    } else {
      throw WriteError(std::string(place) + ": " + error.what());
    }
  }
}

}  // namespace dxf::writer
