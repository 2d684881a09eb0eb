#pragma once

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/reader/ReadContext.h"

namespace dxf::reader {

// What the common tags say beyond EntityCommon.
struct EntityFlags {
  bool paperSpace = false;  // 67 = 1
};

// The tags every entity may carry: handle, layer, linetype, colours, lineweight,
// extrusion, XDATA; application groups (102) are passed over, and so is all that
// follows an embedded object (101) or an AcDbXrecord subclass (ATTRIB/ATTDEF),
// whose codes repeat those of the entity and must not overwrite them.
class CommonTags {
 public:
  CommonTags(EntityCommon& common, EntityFlags& flags) : common_(common), flags_(flags) {}
  // True when the current tag was taken here.
  bool Consume(ReadContext& ctx);

 private:
  void ConsumeXData(ReadContext& ctx);

  EntityCommon& common_;
  EntityFlags& flags_;
  bool inApplicationGroup_ = false;
  bool ignoreRest_ = false;
};

// Reads the tags of the entity whose (0, kind) tag is current, up to the next
// (0, ...) tag, which is left current. `onTag` sees each tag that is not common.
template <class OnTag>
void ReadEntityTags(ReadContext& ctx, EntityCommon& common, EntityFlags& flags, OnTag&& onTag) {
  CommonTags commonTags(common, flags);
  for (ctx.Advance(); ctx.code() != 0; ctx.Advance())
    if (!commonTags.Consume(ctx)) onTag();
}

// Passes over the tags of the current object up to the next (0, ...) tag.
void SkipObject(ReadContext& ctx);

// Passes over the SEQEND that closes vertices or attributes, when it is there.
void ReadSeqendIfPresent(ReadContext& ctx);

// Sets x, y or z of `point` when the current tag is one of its coordinates, whose
// x code is `xCode` (y and z are 10 and 20 above it).
bool ReadCoordinate(ReadContext& ctx, int xCode, Vec3& point);

}  // namespace dxf::reader
