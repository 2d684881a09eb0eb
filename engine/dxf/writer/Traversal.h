#pragma once

// Walking the entities of a drawing, and naming the one at fault in a message.

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/DxfWriter.h"

namespace dxf::writer {

// The DXF entity type the entity is written as: "LINE", "TEXT", "ATTDEF", ...
const char* KindName(const Entity& entity);

// "entity 3 (LINE)" or "entity 3 (LINE) of block "B"": positions count from 1.
std::string EntityPlace(const Entity& entity, std::size_t index, const Block* block);

// Every entity of model space, then of each block in order; `block` is null for model
// space. Attributes of an INSERT are part of their INSERT and not visited alone.
void ForEachEntity(
    const Drawing& drawing,
    const std::function<void(const Entity&, std::size_t index, const Block* block)>& visit);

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
