/*
 * Condenses a parsed drawing into a SymbolSummary and prints that as JSON or as text. Summarize
 * takes the kind, class and label from the custom properties, then walks the entities once,
 * counting them by layer and kind and collecting those whose extended data marks them as
 * connectors. ToJson and ToText work from the summary alone and do not need the drawing.
 */
#include "cli/SymbolSummary.h"

#include <cstdio>
#include <sstream>

#include "platform/ui/TerminalText.h"

namespace cli {
namespace {

// Merges several lambdas into one callable, so that overload resolution picks the lambda for the
// entity's type. None of the lambda sets here has a catch-all, so a new entity type needs its own
// lambda in both of them.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Lets Overloaded{...} deduce its bases from the lambdas, whose types have no names to write out.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// The first match wins when a tag is repeated. A missing property gives nullopt, which callers can
// tell from one stored as an empty string.
std::optional<std::string> Property(const dxf::Drawing& drawing, const std::string& name) {
  for (const auto& [tag, value] : drawing.customProperties) {
    if (tag == name) return value;
  }
  return std::nullopt;
}

// The points are the stored coordinates, with no extrusion applied. Arcs, circles and ellipses
// give only their centre, and a polyline without vertices gives an empty list.
std::vector<dxf::Vec3> DefiningPoints(const dxf::Entity& entity) {
  return dxf::Visit(
      Overloaded{
          [](const dxf::Line& e) {
            return std::vector<dxf::Vec3>{e.start, e.end};
          },
          [](const dxf::Point& e) { return std::vector<dxf::Vec3>{e.position}; },
          [](const dxf::Text& e) { return std::vector<dxf::Vec3>{e.insert}; },
          [](const dxf::MText& e) { return std::vector<dxf::Vec3>{e.insert}; },
          [](const dxf::Arc& e) { return std::vector<dxf::Vec3>{e.center}; },
          [](const dxf::Circle& e) { return std::vector<dxf::Vec3>{e.center}; },
          [](const dxf::Ellipse& e) { return std::vector<dxf::Vec3>{e.center}; },
          [](const dxf::Polyline& e) {
            std::vector<dxf::Vec3> points;
            // Vertices hold only x and y; the polyline's one elevation serves as z for all of
            // them.
            for (const auto& v : e.vertices) points.push_back({v.x, v.y, e.elevation});
            return points;
          },
          [](const dxf::Spline& e) { return e.fitPoints.empty() ? e.controlPoints : e.fitPoints; },
          [](const dxf::Solid& e) {
            return std::vector<dxf::Vec3>{e.corners[0], e.corners[1], e.corners[2], e.corners[3]};
          },
          [](const dxf::Hatch& e) {
            std::vector<dxf::Vec3> points;
            for (const auto& [x, y] : e.seeds) points.push_back({x, y, e.elevation});
            return points;
          },
          [](const dxf::Insert& e) { return std::vector<dxf::Vec3>{e.insert}; },
      },
      entity.data);
}

// The part name a connector carries: its definition's name, else its tooltip.
std::optional<std::string> PartName(const dxf::Entity& entity) {
  // Nullopt means the entity is no connector, an empty string that it is a connector without a
  // name. Summarize skips the first and lists the second.
  std::optional<std::string> tooltip;
  std::optional<std::string> definitionName;
  bool connector = false;
  for (const auto& app : entity.common.xdata) {
    // Looks for a string equal to the attribute's name and returns the string after it: in "Name",
    // "A1" the answer is "A1". Testing i + 1 keeps the following value in range and also copes
    // with an empty list.
    auto valueAfter = [&](const std::string& attribute) -> std::optional<std::string> {
      for (std::size_t i = 0; i + 1 < app.values.size(); ++i) {
        const auto* name = std::get_if<std::string>(&app.values[i].value);
        if (app.values[i].code == 1000 && name && *name == attribute) {
          // When the value after the name is not a string, the search goes on.
          if (const auto* text = std::get_if<std::string>(&app.values[i + 1].value)) return *text;
        }
      }
      return std::nullopt;
    };
    if (app.name == "_ConnectPoint") {
      connector = true;
      tooltip = valueAfter("Tooltip");
    } else if (app.name == "KTConnFeatureDef") {
      connector = true;
      definitionName = valueAfter("Name");
    }
  }
  if (!connector) return std::nullopt;
  return definitionName ? definitionName : tooltip ? tooltip : std::string();
}

// Ten significant digits hide binary rounding, so 0.1 + 0.2 prints as 0.3. The longest result,
// such as -1.234567891e-300, has 17 characters and fits the buffer.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

}  // namespace

// Two types stand for two DXF names each, told apart by a flag. The names are also the keys of the
// entity counts, so changing one changes both outputs.
std::string EntityKindName(const dxf::Entity& entity) {
  return dxf::Visit(
      Overloaded{
          [](const dxf::Line&) { return std::string("LINE"); },
          [](const dxf::Point&) { return std::string("POINT"); },
          [](const dxf::Text& e) { return std::string(e.isAttribute ? "ATTRIB" : "TEXT"); },
          [](const dxf::MText&) { return std::string("MTEXT"); },
          [](const dxf::Arc&) { return std::string("ARC"); },
          [](const dxf::Circle&) { return std::string("CIRCLE"); },
          [](const dxf::Ellipse&) { return std::string("ELLIPSE"); },
          [](const dxf::Polyline& e) {
            return std::string(e.fromPolylineEntity ? "POLYLINE" : "LWPOLYLINE");
          },
          [](const dxf::Spline&) { return std::string("SPLINE"); },
          [](const dxf::Solid&) { return std::string("SOLID"); },
          [](const dxf::Hatch&) { return std::string("HATCH"); },
          [](const dxf::Insert&) { return std::string("INSERT"); },
      },
      entity.data);
}

SymbolSummary Summarize(const std::string& file, const dxf::Drawing& drawing) {
  SymbolSummary summary;
  summary.file = file;
  summary.properties = drawing.customProperties;
  const auto kind = Property(drawing, "SymbolKind");
  const auto isLabel = Property(drawing, "IsLabel");
  // IsLabel is consulted only when SymbolKind is absent. A SymbolKind of "3" therefore gives
  // "unknown" even if IsLabel is "True".
  if (kind == "2" || (!kind && isLabel == "False")) {
    summary.kind = "symbol";
  } else if (kind == "5" || (!kind && isLabel == "True")) {
    summary.kind = "label";
  } else {
    summary.kind = "unknown";
  }
  summary.className = Property(drawing, "SymbolClassName");
  // The fallback applies only to a missing property; a SymbolClassName stored empty is kept.
  if (!summary.className) summary.className = Property(drawing, "PrimaryClassName");
  summary.labelText = Property(drawing, "LabelText");
  for (const char* flag : {"ClassFlag5", "ClassFlag6", "ClassFlag7"}) {
    // A flag the file does not hold stays out of the map, so it is not reported as "False".
    if (auto value = Property(drawing, flag)) summary.flags[flag] = *value;
  }
  for (std::size_t i = 0; i < drawing.entities.size(); ++i) {
    const auto& entity = drawing.entities[i];
    // Indexing creates a missing layer or kind with a count of zero, so its first entity makes it
    // 1.
    ++summary.entitiesByLayer[entity.common.layer][EntityKindName(entity)];
    if (auto name = PartName(entity)) {
      // The trailing index is what PictureOf hands to the renderer; it holds only while the
      // drawing's entities keep their order.
      summary.connectorParts.push_back({*name, EntityKindName(entity), entity.common.layer,
                                        entity.common.handle, DefiningPoints(entity), i});
    }
  }
  return summary;
}

nlohmann::ordered_json ToJson(const SymbolSummary& summary) {
  nlohmann::ordered_json json;
  json["file"] = summary.file;
  json["kind"] = summary.kind;
  // An absent value is written as null, so the key is there for every file. Wrapping the string
  // gives both arms of the conditional a common type.
  json["class_name"] = summary.className ? nlohmann::ordered_json(*summary.className) : nullptr;
  json["label_text"] = summary.labelText ? nlohmann::ordered_json(*summary.labelText) : nullptr;
  // The file keeps the host's words; JSON readers want booleans. A value that is
  // neither word is shown as stored rather than guessed.
  auto& flags = json["flags"] = nlohmann::ordered_json::object();
  for (const auto& [flag, value] : summary.flags) {
    if (value == "True" || value == "False") {
      flags[flag] = value == "True";
    } else {
      flags[flag] = value;
    }
  }
  // ordered_json keeps its members in a vector, so adding a top-level key can move them. Each
  // reference taken here must be finished with before the next key is added.
  auto& parts = json["connector_parts"] = nlohmann::ordered_json::array();
  for (const auto& part : summary.connectorParts) {
    auto points = nlohmann::ordered_json::array();
    // Each point becomes an array of two numbers; z is left out, as it is in the text output.
    for (const auto& p : part.points) points.push_back({p.x, p.y});
    // A list made up only of pairs that begin with a string becomes an object, so this appends one
    // object per part.
    parts.push_back({{"name", part.name},
                     {"entity", part.kind},
                     {"layer", part.layer},
                     {"handle", part.handle},
                     {"points", points}});
  }
  json["entities"] = summary.entitiesByLayer;
  auto& properties = json["properties"] = nlohmann::ordered_json::object();
  // A tag stored twice appears once, with its last value.
  for (const auto& [tag, value] : summary.properties) properties[tag] = value;
  return json;
}

std::string ToText(const SymbolSummary& summary) {
  std::ostringstream out;
  // Every name and text here comes from the file: printed through the sanitizer.
  const auto safe = [](const std::string& text) {
    return platform::terminal::EscapeControls(text);
  };
  out << safe(summary.file) << ": " << summary.kind << "\n";
  if (summary.className) out << "  class name: " << safe(*summary.className) << "\n";
  if (summary.labelText) out << "  label text: " << safe(*summary.labelText) << "\n";
  for (const auto& [flag, value] : summary.flags)
    out << "  " << safe(flag) << ": " << safe(value) << "\n";
  out << "  connector parts: " << summary.connectorParts.size() << "\n";
  for (const auto& part : summary.connectorParts) {
    out << "    \"" << safe(part.name) << "\": " << safe(part.kind) << " on " << safe(part.layer);
    // The joiner puts " at " before the first point and a space before later ones, as in "A1":
    // LINE on 0 at (0, 0) (5, 2.5). A part without points prints neither.
    const char* joiner = " at ";
    for (const auto& p : part.points) {
      out << joiner << "(" << Number(p.x) << ", " << Number(p.y) << ")";
      joiner = " ";
    }
    out << "\n";
  }
  out << "  entities by layer:\n";
  for (const auto& [layer, kinds] : summary.entitiesByLayer) {
    out << "    " << safe(layer) << ":";
    const char* joiner = " ";
    // The map is sorted by kind, so a line reads "0: 1 ARC, 3 LINE" whatever the order in the
    // drawing.
    for (const auto& [kind, count] : kinds) {
      out << joiner << count << " " << safe(kind);
      joiner = ", ";
    }
    out << "\n";
  }
  return out.str();
}

}  // namespace cli
