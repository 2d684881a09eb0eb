#include <strings.h>

#include <algorithm>
#include <cstdint>

#include "engine/dxf/reader/EntityList.h"
#include "engine/dxf/reader/EntityTags.h"
#include "engine/dxf/reader/Sections.h"

namespace dxf::reader {

namespace {

// R13 and later name the layouts *Model_Space and *Paper_Space, *Paper_Space0...;
// R12 writers use $MODEL_SPACE and $PAPER_SPACE.
EntitySpace SpaceOfBlock(const std::string& name) {
  if (strcasecmp(name.c_str(), "*Model_Space") == 0 ||
      strcasecmp(name.c_str(), "$MODEL_SPACE") == 0)
    return EntitySpace::ModelSpace;
  if (strncasecmp(name.c_str(), "*Paper_Space", 12) == 0 ||
      strcasecmp(name.c_str(), "$PAPER_SPACE") == 0)
    return EntitySpace::PaperSpace;
  return EntitySpace::Block;
}

// From (0, BLOCK) past its ENDBLK; the tag after it is current.
void ReadBlock(ReadContext& ctx) {
  Block block;
  EntityCommon common;
  EntityFlags flags;
  std::string secondName;
  ReadEntityTags(ctx, common, flags, [&] {
    switch (ctx.code()) {
      case 2:
        block.name = ctx.Text();
        break;
      case 3:
        secondName = ctx.Text();
        break;
      case 70:
        block.flags = ctx.tags.Int();
        break;
      default:
        ReadCoordinate(ctx, 10, block.base);
    }
  });
  if (block.name.empty()) block.name = secondName;
  block.layer = common.layer;

  ctx.Open("block " + block.name, "ENDBLK");
  EntitySpace space = SpaceOfBlock(block.name);
  switch (space) {
    case EntitySpace::ModelSpace:
      ReadEntityList(ctx, &ctx.drawing.entities, space, "ENDBLK");
      break;
    case EntitySpace::PaperSpace:
      ReadEntityList(ctx, nullptr, space, "ENDBLK");
      break;
    case EntitySpace::Block:
      ReadEntityList(ctx, &block.entities, space, "ENDBLK");
      ctx.drawing.blocks.push_back(std::move(block));
      break;
  }
  SkipObject(ctx);
  ctx.Open("the BLOCKS section", "ENDSEC");
}

}  // namespace

void ReadBlocksSection(ReadContext& ctx) {
  SkipObject(ctx);
  while (!ctx.IsMarker("ENDSEC")) {
    if (ctx.IsMarker("BLOCK")) {
      ReadBlock(ctx);
      continue;
    }
    if (ctx.IsMarker("ENDBLK")) ctx.tags.FailAtTag("ENDBLK without its opening");
    if (ctx.IsMarker("SECTION") || ctx.IsMarker("EOF")) ctx.FailUnclosed();
    // An entity between blocks belongs to no block: it is left out, and counted.
    ++ctx.drawing.leftOut[std::string(ctx.tags.Text())];
    SkipObject(ctx);
  }
}

void ReadEntitiesSection(ReadContext& ctx) {
  // A little room to begin with: once it is full, the list is sized from the bytes
  // its entities took (ReadEntityList), so it grows once or twice, not by doubling.
  constexpr std::uint64_t kSmallEntityBytes = 256, kFirstRoom = 2048;
  auto& entities = ctx.drawing.entities;
  if (ReadEntitiesInParts(ctx, entities)) return;
  if (entities.empty()) {
    entities.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(ctx.inputSize / kSmallEntityBytes, kFirstRoom)));
  }
  ReadEntityList(ctx, &entities, EntitySpace::ModelSpace, "ENDSEC", true);
}

void SkipSection(ReadContext& ctx) {
  SkipObject(ctx);
  while (!ctx.IsMarker("ENDSEC")) {
    if (ctx.IsMarker("SECTION") || ctx.IsMarker("EOF")) ctx.FailUnclosed();
    SkipObject(ctx);
  }
}

}  // namespace dxf::reader
