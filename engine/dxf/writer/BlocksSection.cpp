#include "engine/dxf/writer/BlocksSection.h"

#include <algorithm>
#include <string>

#include "engine/dxf/writer/EntityWriter.h"
#include "engine/dxf/writer/Traversal.h"

namespace dxf::writer {

namespace {

constexpr int kHasAttributeDefinitions = 2;

bool HasAttributeDefinitions(const Block& block) {
  return std::any_of(block.entities.begin(), block.entities.end(), [](const Entity& entity) {
    const auto* text = GetIf<Text>(&entity.data);
    return text != nullptr && text->isAttributeDefinition;
  });
}

void WriteBlock(TagWriter& out, Plan& plan, const BlockHandles& handles, const Block& block,
                bool paperSpace) {
  out.String(0, "BLOCK");
  out.HandleRef(5, handles.begin);
  out.HandleRef(330, handles.record);
  out.String(100, "AcDbEntity");
  if (paperSpace) out.Short(67, 1);
  out.String(8, block.layer);
  out.String(100, "AcDbBlockBegin");
  out.String(2, block.name);
  // AutoCAD sets the flag itself when a block holds ATTDEFs; readers rely on it.
  out.Short(70,
            HasAttributeDefinitions(block) ? block.flags | kHasAttributeDefinitions : block.flags);
  out.Point(10, block.base);
  out.String(3, block.name);
  out.String(1, "");

  EntityWriter entities(out, plan.handles);
  for (std::size_t i = 0; i < block.entities.size(); ++i) {
    InPlace([&] { return EntityPlace(block.entities[i], i, &block); },
            [&] { entities.Write(block.entities[i], plan.handles.New(), handles.record); });
  }

  out.String(0, "ENDBLK");
  out.HandleRef(5, handles.end);
  out.HandleRef(330, handles.record);
  out.String(100, "AcDbEntity");
  if (paperSpace) out.Short(67, 1);
  out.String(8, block.layer);
  out.String(100, "AcDbBlockEnd");
}

Block LayoutBlock(const char* name) {
  Block block;
  block.name = name;
  return block;
}

}  // namespace

std::size_t BlockAndEntityHandlesDrawn(const Drawing& drawing) {
  std::size_t drawn = 0;
  for (const Block& block : drawing.blocks)
    for (const Entity& entity : block.entities) drawn += 1 + EntityWriter::HandlesDrawn(entity);
  for (const Entity& entity : drawing.entities) drawn += EntityWriter::HandlesDrawn(entity);
  return drawn;
}

void WriteBlocksSection(TagWriter& out, Plan& plan, const Drawing& drawing) {
  out.String(0, "SECTION");
  out.String(2, "BLOCKS");
  WriteBlock(out, plan, plan.modelSpace, LayoutBlock("*Model_Space"), false);
  WriteBlock(out, plan, plan.paperSpace, LayoutBlock("*Paper_Space"), true);
  for (std::size_t i = 0; i < drawing.blocks.size(); ++i)
    WriteBlock(out, plan, plan.blocks[i], drawing.blocks[i], false);
  out.String(0, "ENDSEC");
}

void WriteEntitiesSection(TagWriter& out, Plan& plan, const Drawing& drawing) {
  out.String(0, "SECTION");
  out.String(2, "ENTITIES");
  EntityWriter entities(out, plan.handles);
  for (std::size_t i = 0; i < drawing.entities.size(); ++i) {
    InPlace([&] { return EntityPlace(drawing.entities[i], i, nullptr); },
            [&] {
              entities.Write(drawing.entities[i], plan.entities[i], plan.modelSpace.record,
                             plan.GroupsOf(i));
            });
  }
  out.String(0, "ENDSEC");
}

}  // namespace dxf::writer
