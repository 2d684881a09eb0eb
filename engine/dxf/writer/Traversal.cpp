/*
 * Walks the entities of a drawing and words the position of one for error messages. ForEachEntity
 * hands its visitor the entity, index and block that EntityPlace takes, so a visitor can name its
 * entity without keeping count.
 */
#include "engine/dxf/writer/Traversal.h"

#include <type_traits>

#include "engine/dxf/writer/Names.h"

namespace dxf::writer {

// The type is chosen at compile time for each alternative. There is no fallback return, so a new
// entity type needs its own line here.
const char* KindName(const EntityData& data) {
  return dxf::Visit(
      [](const auto& e) -> const char* {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, Line>) return "LINE";
        if constexpr (std::is_same_v<T, Point>) return "POINT";
        if constexpr (std::is_same_v<T, Text>) return e.isAttributeDefinition ? "ATTDEF" : "TEXT";
        if constexpr (std::is_same_v<T, MText>) return "MTEXT";
        if constexpr (std::is_same_v<T, Arc>) return "ARC";
        if constexpr (std::is_same_v<T, Circle>) return "CIRCLE";
        if constexpr (std::is_same_v<T, Ellipse>) return "ELLIPSE";
        if constexpr (std::is_same_v<T, Polyline>) return "LWPOLYLINE";
        if constexpr (std::is_same_v<T, Spline>) return "SPLINE";
        if constexpr (std::is_same_v<T, Solid>) return "SOLID";
        if constexpr (std::is_same_v<T, Hatch>) return "HATCH";
        if constexpr (std::is_same_v<T, Insert>) return "INSERT";
      },
      data);
}

// `index` counts from 0 within its block or model space, so index 2 is reported as "entity 3".
std::string EntityPlace(const Entity& entity, std::size_t index, const Block* block) {
  std::string place = "entity " + std::to_string(index + 1) + " (" + KindName(entity) + ")";
  if (block != nullptr) place += " of block " + Quoted(block->name);
  return place;
}

void ForEachEntity(
    const Drawing& drawing,
    const std::function<void(const Entity&, const XDataList&, std::size_t, const Block*)>& visit) {
  for (std::size_t i = 0; i < ModelSpaceSize(drawing); ++i)
    visit(ModelSpaceSource(drawing, i), ModelSpaceXData(drawing, i), i, nullptr);
  // The index starts again at 0 for each block. An exception from `visit` ends the whole walk.
  for (const Block& block : drawing.blocks)
    for (std::size_t i = 0; i < block.entities.size(); ++i)
      visit(block.entities[i], block.entities[i].common.xdata, i, &block);
}

}  // namespace dxf::writer
