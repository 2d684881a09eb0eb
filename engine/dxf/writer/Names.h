#pragma once

// Names of table entries (layers, linetypes, text styles, applications, blocks).
// DXF compares them without regard to letter case, so "Layer1" and "LAYER1" are one
// table entry; the first spelling met is the one the table keeps.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dxf::writer {

// The case-folded form under which two names are the same entry (ICU full folding).
std::string FoldedName(std::string_view name);

// The name in double quotes for a one-line message: control characters and bytes
// that are not UTF-8 appear as \xNN.
std::string Quoted(std::string_view name);

// Names in the order first added, each once regardless of case.
class NameSet {
 public:
  // False when the name (in any case) is there already.
  bool Add(std::string_view name);
  bool Contains(std::string_view name) const;
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
  std::set<std::string> folded_;
};

// Throws WriteError unless `name` may name a table entry: not empty, valid UTF-8, no
// control characters and none of < > / \ " : ; ? * | = ` (AutoCAD refuses them, and
// ezdxf reports such a layer name as an error it cannot repair). `what` names the kind
// in the message ("layer name"). Blocks may start with '*' (anonymous blocks).
void CheckTableName(std::string_view name, std::string_view what, bool leadingStarAllowed = false);

}  // namespace dxf::writer
