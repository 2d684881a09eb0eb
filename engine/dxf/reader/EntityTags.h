#pragma once

#include <cstdint>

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
  bool Consume(ReadContext& ctx) {
    // Most tags are the entity's own: a code below 100 but for the few common ones.
    const int c = ctx.code();
    if (c < 100 && !inApplicationGroup_ && !ignoreRest_ && !IsCommonCodeBelow100(c)) return false;
    return ConsumeCommon(ctx);
  }

 private:
  static bool IsCommonCodeBelow100(int c) {
    constexpr std::uint64_t kBelow64 = (1u << 5) | (1u << 6) | (1u << 8) | (std::uint64_t{1} << 62);
    return c < 64 ? ((kBelow64 >> c) & 1) != 0 : c == 67;
  }
  bool ConsumeCommon(ReadContext& ctx);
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
  if (!common.xdata.empty()) ctx.ShareRepeatedXData(common.xdata);
}

// Passes over the tags of the current object up to the next (0, ...) tag.
void SkipObject(ReadContext& ctx);

// Passes over the SEQEND that closes vertices or attributes, when it is there.
void ReadSeqendIfPresent(ReadContext& ctx);

// Sets x, y or z of `point` when the current tag is one of its coordinates, whose
// x code is `xCode` (y and z are 10 and 20 above it).
inline bool ReadCoordinate(ReadContext& ctx, int xCode, Vec3& point) {
  const int c = ctx.code();
  if (c == xCode) {
    point.x = ctx.tags.Real();
  } else if (c == xCode + 10) {
    point.y = ctx.tags.Real();
  } else if (c == xCode + 20) {
    point.z = ctx.tags.Real();
  } else {
    return false;
  }
  return true;
}

}  // namespace dxf::reader
