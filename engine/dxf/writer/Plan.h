#pragma once

// The handles of one file. Tables, blocks and objects refer to each other in both
// directions (a block record names its layout, the layout names the record), so the
// handles that are referred to are fixed before anything is written; the others are
// drawn while writing. Handles are never taken from the model: the file's handles
// must be unique, and those of another file's entities would not be.

#include <cstdint>
#include <vector>

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/writer/TagWriter.h"

namespace dxf::writer {

class HandleAllocator {
 public:
  // `next` is the first handle to draw.
  explicit HandleAllocator(Handle next = 1) : next_(next) {}
  Handle New() { return next_++; }
  // The first handle not used, for $HANDSEED.
  Handle next() const { return next_; }

 private:
  Handle next_ = 1;
};

struct BlockHandles {
  Handle record = 0, begin = 0, end = 0;
};

struct Plan {
  HandleAllocator handles;

  struct {
    Handle vport, ltype, layer, style, view, ucs, appid, dimstyle, blockRecord;
  } tables{};
  struct {
    Handle root, groups, layouts, plotStyles, normalPlotStyle, modelLayout, paperLayout;
  } objects{};

  BlockHandles modelSpace, paperSpace;
  std::vector<BlockHandles> blocks;                 // as Drawing::blocks
  Handle firstEntity = 0;                           // model space entities: consecutive
  std::vector<Handle> groups;                       // as Drawing::groups
  std::vector<std::vector<Handle>> groupsOfEntity;  // per model space entity; none without groups

  // The handle of model space entity `i`: no list of them is kept, it would be as long
  // as the drawing.
  Handle Entity(std::size_t i) const { return firstEntity + i; }

  // The groups that hold model space entity `i`.
  const std::vector<Handle>& GroupsOf(std::size_t i) const {
    static const std::vector<Handle> none;
    return groupsOfEntity.empty() ? none : groupsOfEntity[i];
  }
};

Plan MakePlan(const Drawing& drawing);

}  // namespace dxf::writer
