/*
 * Validates the references between a drawing's blocks, INSERTs and groups, and sorts its blocks so
 * that inserted ones come first. Both entry points build the folded-name index first, because each
 * INSERT is resolved through it to a block position; the depth-first walk then works on positions
 * alone. CheckDrawing runs that walk only for the errors it throws and drops the order, while
 * BlocksInDependencyOrder returns it. No state is kept between calls, so the second call repeats
 * the name checks and the walk.
 */
#include "engine/dxf/writer/DrawingCheck.h"

#include <map>
#include <set>
#include <vector>

#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/Names.h"
#include "engine/dxf/writer/Traversal.h"

namespace dxf::writer {

namespace {

using BlockIndex = std::map<std::string, std::size_t>;  // folded name -> position

BlockIndex CheckBlockNames(const Drawing& drawing) {
  BlockIndex index;
  for (std::size_t i = 0; i < drawing.blocks.size(); ++i) {
    const std::string& name = drawing.blocks[i].name;
    CheckTableName(name, "block name", true);
    std::string folded = FoldedName(name);
    // Both sides are folded, so a layout name in another case is refused as well.
    if (folded == FoldedName("*Model_Space") || folded == FoldedName("*Paper_Space"))
      throw WriteError("block name " + Quoted(name) + " is reserved for a layout");
    // emplace keeps the existing entry and reports false, so the error names the later of two
    // blocks whose names fold alike.
    if (!index.emplace(folded, i).second)
      throw WriteError("block name " + Quoted(name) + " is defined twice");
  }
  return index;
}

// Position of the block that `insert`, entity i of `owner` (null: model space),
// inserts; throws for an undefined one.
std::size_t InsertedBlock(const Entity& entity, const Insert& insert, std::size_t i,
                          const BlockIndex& index, const Block* owner) {
  // The name must be folded exactly as the index keys were, or an INSERT spelled in another case
  // would count as undefined.
  auto found = index.find(FoldedName(insert.block));
  if (found == index.end())
    throw WriteError(EntityPlace(entity, i, owner) + ": block " + Quoted(insert.block) +
                     " is not defined");
  return found->second;
}

// Positions of the blocks that the entities of `block` insert.
std::vector<std::size_t> InsertedBlocks(const Block& block, const BlockIndex& index) {
  std::vector<std::size_t> inserted;
  for (std::size_t i = 0; i < block.entities.size(); ++i) {
    const Entity& entity = block.entities[i];
    // A block inserted five times is listed five times; OrderBlocks passes over the repeats
    // because the block is Done by then.
    if (const auto* insert = GetIf<Insert>(&entity.data))
      inserted.push_back(InsertedBlock(entity, *insert, i, index, &block));
  }
  return inserted;
}

// The blocks in post-order of the insert graph; throws for a cycle.
std::vector<std::size_t> OrderBlocks(const Drawing& drawing, const BlockIndex& index) {
  std::vector<std::size_t> order;
  std::vector<std::vector<std::size_t>> inserts;
  // All INSERTs are resolved before the walk, so an undefined block is reported ahead of any
  // cycle.
  for (const Block& block : drawing.blocks) inserts.push_back(InsertedBlocks(block, index));

  // None is not reached yet, Open is on the current path, Done is already in the order. Only
  // meeting an Open block proves a cycle; a Done one is merely shared by several INSERTs.
  enum class Mark { None, Open, Done };
  std::vector<Mark> marks(drawing.blocks.size(), Mark::None);
  // Depth-first with an explicit stack: nesting depth is the drawing's, not ours.
  for (std::size_t root = 0; root < drawing.blocks.size(); ++root) {
    if (marks[root] != Mark::None) continue;
    std::vector<std::pair<std::size_t, std::size_t>> stack{{root, 0}};
    marks[root] = Mark::Open;
    while (!stack.empty()) {
      // These are references into the top stack element, so next++ saves the place to resume at.
      // emplace_back may move the storage and pop_back ends the element, so neither name may be
      // read after those calls.
      auto& [block, next] = stack.back();
      if (next == inserts[block].size()) {
        marks[block] = Mark::Done;
        // A block is appended once all its children are Done: if 0 inserts 1 and 1 inserts 2, the
        // order is 2, 1, 0.
        order.push_back(block);
        stack.pop_back();
        continue;
      }
      std::size_t child = inserts[block][next++];
      if (marks[child] == Mark::Open)
        throw WriteError("block " + Quoted(drawing.blocks[child].name) +
                         " holds itself through its INSERTs");
      if (marks[child] == Mark::None) {
        marks[child] = Mark::Open;
        stack.emplace_back(child, 0);
      }
    }
  }
  return order;
}

void CheckGroups(const Drawing& drawing) {
  NameSet names;
  for (std::size_t g = 0; g < drawing.groups.size(); ++g) {
    const Group& group = drawing.groups[g];
    std::string place = "group " + std::to_string(g + 1);
    // Unnamed groups skip the check, so there may be several of them.
    if (!group.name.empty() && !names.Add(group.name))
      throw WriteError(place + ": group name " + Quoted(group.name) + " is used twice");
    // The set starts empty for each group, so one entity may belong to several groups.
    std::set<std::size_t> seen;
    for (std::size_t member : group.members) {
      // Members count from 0, while the group number in the message counts from 1: with 5
      // entities, 4 is the last valid member.
      if (member >= ModelSpaceSize(drawing))
        throw WriteError(place + ": member " + std::to_string(member) +
                         " is not an entity (there are " + std::to_string(ModelSpaceSize(drawing)) +
                         ")");
      if (!seen.insert(member).second)
        throw WriteError(place + ": member " + std::to_string(member) + " is listed twice");
    }
  }
}

}  // namespace

void CheckDrawing(const Drawing& drawing) {
  BlockIndex index = CheckBlockNames(drawing);
  // Moving changes no block name: the entities before moving tell.
  ForEachModelSpaceInsert(drawing, [&](std::size_t i, const Insert& insert) {
    InsertedBlock(ModelSpaceSource(drawing, i), insert, i, index, nullptr);
  });
  OrderBlocks(drawing, index);
  CheckGroups(drawing);
}

std::vector<std::size_t> BlocksInDependencyOrder(const Drawing& drawing) {
  return OrderBlocks(drawing, CheckBlockNames(drawing));
}

}  // namespace dxf::writer
