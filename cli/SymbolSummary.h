#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/dxf/DxfModel.h"

namespace cli {

// What a user wants to know of a symbol file.
struct ConnectorPart {
  std::string name;
  std::string kind;  // entity kind, e.g. "LINE"
  std::string layer;
  std::string handle;
  std::vector<dxf::Vec3> points;  // where it is: the entity's defining points
  std::size_t entity = 0;         // its position in the drawing's model space
};

struct SymbolSummary {
  std::string file;
  std::string kind;  // "symbol", "label" or "unknown" (no properties)
  std::optional<std::string> className;
  std::optional<std::string> labelText;
  std::map<std::string, std::string> flags;  // ClassFlag5..7 as stored
  std::vector<ConnectorPart> connectorParts;
  std::map<std::string, std::map<std::string, int>> entitiesByLayer;  // layer -> kind -> count
  std::vector<std::pair<std::string, std::string>> properties;
};

SymbolSummary Summarize(const std::string& file, const dxf::Drawing& drawing);
std::string EntityKindName(const dxf::Entity& entity);

nlohmann::ordered_json ToJson(const SymbolSummary& summary);
std::string ToText(const SymbolSummary& summary);

}  // namespace cli
