#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <type_traits>
#include <vector>

#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/MovedEntities.h"
#include "engine/dxf/Threads.h"
#include "engine/dxf/writer/Names.h"
#include "engine/dxf/writer/TextValues.h"
#include "engine/dxf/writer/Traversal.h"

namespace dxf {
namespace {

using writer::FoldedName;
using writer::Quoted;

// The same characters CheckTableName refuses; a name built by Writable passes it.
constexpr std::string_view kForbidden = "<>/\\\":;?*|=`";

std::string Writable(std::string_view name, bool leadingStarAllowed) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    const std::size_t length = writer::Utf8SequenceLength(name, i);
    if (length == 0) {
      out += '_';
      i += 1;
      continue;
    }
    const bool star = i == 0 && leadingStarAllowed && c == '*';
    if (length == 1 && !star &&
        (c < 0x20 || c == 0x7F ||
         kForbidden.find(static_cast<char>(c)) != std::string_view::npos)) {
      out += '_';
    } else {
      out.append(name.substr(i, length));
    }
    i += length;
  }
  if (out.empty() || (leadingStarAllowed && out == "*")) out += '_';
  return out;
}

// Writable(name) == name, without building it: every name of a drawing is asked.
bool IsWritable(std::string_view name, bool leadingStarAllowed) {
  if (name.empty() || (leadingStarAllowed && name == "*")) return false;
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      const std::size_t length = writer::Utf8SequenceLength(name, i);
      if (length == 0) return false;
      i += length;
      continue;
    }
    const bool star = i == 0 && leadingStarAllowed && c == '*';
    if (!star && (c < 0x20 || c == 0x7F ||
                  kForbidden.find(static_cast<char>(c)) != std::string_view::npos)) {
      return false;
    }
    ++i;
  }
  return true;
}

// One table's renaming: decided once per entry (entries differing only in case are one),
// against every name the table holds, so a new name never meets an existing one.
class Renaming {
 public:
  Renaming(const char* kind, bool leadingStarAllowed, std::vector<std::string>& notes)
      : kind_(kind), star_(leadingStarAllowed), notes_(notes) {}

  // Every name in use, before anything is renamed. Entities come in runs on one name;
  // the one just seen is not folded again.
  void See(const std::string& name) {
    if (name.empty() || SameAsLast(name)) return;
    taken_.insert(FoldedName(name));
    lastSeen_ = name;
    seenAny_ = true;
  }

  // The names `other` saw, as if seen here; only before anything is applied.
  void Add(const Renaming& other) { taken_.insert(other.taken_.begin(), other.taken_.end()); }

  // Whether `name` is the one seen just before, and so was checked then.
  bool SameAsLast(const std::string& name) const { return seenAny_ && name == lastSeen_; }

  void Apply(std::string& name, bool emptyMeansDefault = false) {
    if (emptyMeansDefault && name.empty()) return;
    if (IsWritable(name, star_)) return;
    const std::string folded = FoldedName(name);
    auto it = chosen_.find(folded);
    if (it == chosen_.end()) {
      const std::string base = Writable(name, star_);
      std::string candidate = base;
      for (int n = 2; taken_.count(FoldedName(candidate)) > 0; ++n)
        candidate = base + "_" + std::to_string(n);
      taken_.insert(FoldedName(candidate));
      it = chosen_.emplace(folded, candidate).first;
      notes_.push_back(std::string(kind_) + " " + Quoted(name) + " is written as " +
                       Quoted(candidate) + ", since DXF names may not hold what it holds");
    }
    name = it->second;
  }

 private:
  const char* kind_;
  bool star_;
  std::vector<std::string>& notes_;
  std::set<std::string> taken_;
  std::map<std::string, std::string> chosen_;
  std::string lastSeen_;
  bool seenAny_ = false;
};

struct Renamings {
  explicit Renamings(std::vector<std::string>& notes)
      : layers("layer", false, notes),
        linetypes("linetype", false, notes),
        styles("text style", false, notes),
        blocks("block", true, notes) {}
  // The names `other` saw, as if seen here.
  void Add(const Renamings& other) {
    layers.Add(other.layers);
    linetypes.Add(other.linetypes);
    styles.Add(other.styles);
    blocks.Add(other.blocks);
  }
  Renaming layers, linetypes, styles, blocks;
};

// Which names VisitNames visits: the tables' and blocks' (with their entities) or
// not, and those of the model-space entities (writer::ModelSpaceSource) from `begin`
// to `end`.
struct NamesVisited {
  bool tables = true;
  std::size_t begin = 0;
  std::size_t end = static_cast<std::size_t>(-1);
};

// Visits names of the drawing with the renaming of their table; `action` either
// records the name or replaces it.
// Entities that are moved ones (Drawing::moved) are only seen, never replaced: their
// names are their sources'.
template <typename Action>
void VisitNames(Drawing& drawing, Renamings& r, Action&& action, NamesVisited visited = {}) {
  // A shared name, or one of an entity that is only seen, goes through a copy and is
  // replaced whole, when it changes.
  auto copied = [&](Renaming& table, auto& name, bool emptyMeansDefault) {
    std::string text = name;
    action(table, text, emptyMeansDefault);
    if constexpr (!std::is_const_v<std::remove_reference_t<decltype(name)>>) {
      if (name != text) name = text;
    }
  };
  auto common = [&](auto& c) {
    copied(r.layers, c.layer, false);
    copied(r.linetypes, c.linetype, true);
  };
  auto entity = [&](auto& e) {
    common(e.common);
    dxf::Visit(
        [&](auto& d) {
          using T = std::decay_t<decltype(d)>;
          if constexpr (std::is_same_v<T, Text> || std::is_same_v<T, MText>) {
            copied(r.styles, d.style, true);
          } else if constexpr (std::is_same_v<T, Insert>) {
            if constexpr (std::is_const_v<std::remove_reference_t<decltype(d)>>) {
              copied(r.blocks, d.block, false);
            } else {
              action(r.blocks, d.block, false);
            }
            for (auto& attribute : d.attributes) copied(r.styles, attribute.style, true);
            for (auto& c : d.attributeCommon) common(c);
          }
        },
        e.data);
  };
  if (visited.tables) {
    for (Layer& layer : drawing.layers) {
      action(r.layers, layer.name, false);
      action(r.linetypes, layer.linetype, true);
    }
    for (std::string& linetype : drawing.linetypes) action(r.linetypes, linetype, false);
    for (Block& block : drawing.blocks) {
      action(r.blocks, block.name, false);
      action(r.layers, block.layer, false);
      for (Entity& e : block.entities) entity(e);
    }
  }
  const std::size_t end = std::min(visited.end, writer::ModelSpaceSize(drawing));
  for (std::size_t i = visited.begin; i < end; ++i) {
    if (drawing.moved) {
      entity(drawing.moved->Source(i));
    } else {
      entity(drawing.entities[i]);
    }
  }
}

// Records every name it is given, and whether any of them must change.
struct NameSeer {
  Renamings& r;
  bool any = false;
  void operator()(Renaming& table, std::string& name, bool emptyMeansDefault) {
    if (table.SameAsLast(name)) return;
    table.See(name);
    if (!(emptyMeansDefault && name.empty()) && !IsWritable(name, &table == &r.blocks)) any = true;
  }
};

// Below this many entities, seeing their names on other threads costs more than it saves.
constexpr std::size_t kLeastNamesPart = 16384;

// Every name of the drawing seen into `renamings`; whether any must change. Seeing
// depends on no order, so a large model space is seen in parts side by side, each into
// renamings of its own that are added up after.
bool SeeNames(Drawing& drawing, Renamings& renamings) {
  const std::size_t count = writer::ModelSpaceSize(drawing);
  const std::size_t parts =
      std::clamp<std::size_t>(count / kLeastNamesPart, 1, std::max(1u, ThreadsToUse()));
  NameSeer seer{renamings};
  if (parts == 1) {
    VisitNames(drawing, renamings, seer);
    return seer.any;
  }
  VisitNames(drawing, renamings, seer, {true, 0, 0});
  std::vector<std::vector<std::string>> unusedNotes(parts);
  std::vector<std::unique_ptr<Renamings>> seen(parts);
  std::vector<char> anyInPart(parts, 0);
  std::vector<std::exception_ptr> failures(parts);
  RunInParts(parts, [&](std::size_t part) {
    try {
      seen[part] = std::make_unique<Renamings>(unusedNotes[part]);
      NameSeer partSeer{*seen[part]};
      VisitNames(drawing, *seen[part], partSeer,
                 {false, count * part / parts, count * (part + 1) / parts});
      anyInPart[part] = partSeer.any;
    } catch (...) {
      failures[part] = std::current_exception();
    }
  });
  bool any = seer.any;
  for (std::size_t part = 0; part < parts; ++part) {
    if (failures[part]) std::rethrow_exception(failures[part]);
    renamings.Add(*seen[part]);
    any = any || anyInPart[part] != 0;
  }
  return any;
}

}  // namespace

std::vector<std::string> ReplaceUnwritableNames(Drawing& drawing) {
  std::vector<std::string> notes;
  Renamings renamings(notes);
  if (!SeeNames(drawing, renamings)) return notes;
  // Rare: the moved entities become the drawing's own, so that their names can change.
  OwnMovedEntities(drawing);
  VisitNames(drawing, renamings, [](Renaming& table, std::string& name, bool emptyMeansDefault) {
    table.Apply(name, emptyMeansDefault);
  });
  return notes;
}

}  // namespace dxf
