#include <algorithm>

#include "engine/dxf/reader/EntityReaders.h"

namespace dxf::reader {

bool ReadInsertEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags) {
  Insert insert;
  ReadEntityTags(ctx, entity.common, flags, [&] {
    switch (ctx.code()) {
      case 2:
        ctx.TextInto(insert.block);
        break;
      case 41:
        insert.scale.x = ctx.tags.Real();
        break;
      case 42:
        insert.scale.y = ctx.tags.Real();
        break;
      case 43:
        insert.scale.z = ctx.tags.Real();
        break;
      case 50:
        insert.rotation = ctx.tags.Real();
        break;
      // AutoCAD draws a count of 0 as one copy.
      case 70:
        insert.columns = std::max(1, ctx.tags.Int());
        break;
      case 71:
        insert.rows = std::max(1, ctx.tags.Int());
        break;
      case 44:
        insert.columnSpacing = ctx.tags.Real();
        break;
      case 45:
        insert.rowSpacing = ctx.tags.Real();
        break;
      default:
        ReadCoordinate(ctx, 10, insert.insert);
    }
  });
  // Attributes follow as ATTRIB entities up to a SEQEND; as with polylines the
  // 66 flag is not needed to take them.
  while (ctx.IsMarker("ATTRIB")) {
    Text attribute;
    EntityCommon common;
    EntityFlags attributeSpace;
    ReadTextTags(ctx, common, attributeSpace, attribute, TextKind::Attribute);
    insert.attributes.push_back(std::move(attribute));
    insert.attributeCommon.push_back(std::move(common));
  }
  ReadSeqendIfPresent(ctx);
  entity.data = std::move(insert);
  return true;
}

}  // namespace dxf::reader
