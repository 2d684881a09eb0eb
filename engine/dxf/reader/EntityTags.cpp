/*
 * Separates the tags that entities share from those their own readers handle. ReadEntityTags
 * offers each tag to Consume, which hands the likely common ones to ConsumeCommon: true means the
 * tag is used up, false passes it on to the entity's callback. Codes from 1000 up go to
 * ConsumeXData, which groups values under the latest application name. Two flags make tags
 * disappear in between, one until its 102 group closes, the other until the entity ends.
 */
#include "engine/dxf/reader/EntityTags.h"

#include <strings.h>

namespace dxf::reader {

// The current tag is the object's own code 0, so the loop has to step before it tests; testing
// first would end it at once.
void SkipObject(ReadContext& ctx) {
  do {
    ctx.Advance();
  } while (ctx.code() != 0);
}

void ReadSeqendIfPresent(ReadContext& ctx) {
  if (ctx.IsMarker("SEQEND")) SkipObject(ctx);
}

bool CommonTags::ConsumeCommon(ReadContext& ctx) {
  int c = ctx.code();
  if (c >= 1000) {
    ConsumeXData(ctx);
    return true;
  }
  if (c == 102) {
    // A text that starts with '{' opens a group; any other text, an empty one included, closes it.
    std::string_view text = ctx.tags.Text();
    inApplicationGroup_ = !text.empty() && text.front() == '{';
    return true;
  }
  // XDATA and 102 were dealt with above, so both are still taken once the rest of the entity is
  // being ignored.
  if (inApplicationGroup_ || ignoreRest_) return true;
  switch (c) {
    case 5:
      common_.handle.assign(ctx.tags.Text());
      return true;
    case 8:
      common_.layer = ctx.SharedText();
      return true;
    case 6:
      common_.linetype = ctx.SharedText();
      // The model says BYLAYER by leaving the linetype empty.
      if (strcasecmp(common_.linetype.c_str(), "BYLAYER") == 0) common_.linetype.clear();
      return true;
    case 62:
      common_.color = ctx.tags.Int();
      return true;
    case 420:
      common_.trueColor = static_cast<std::int32_t>(ctx.tags.Integer());
      return true;
    case 370:
      common_.lineweight = ctx.tags.Int();
      return true;
    case 67:
      flags_.paperSpace = ctx.tags.Int() != 0;
      return true;
    case 210:
    case 220:
    case 230: {
      // Through a copy, so that a +Z given in full takes no room either.
      Vec3 extrusion = common_.extrusion;
      ReadCoordinate(ctx, 210, extrusion);
      common_.extrusion = extrusion;
      return true;
    }
    case 101:
      ignoreRest_ = true;
      return true;
    // The marker is reported as not taken, even when it starts the ignored part, so the entity's
    // reader still sees it.
    case 100:
      if (ctx.tags.Text() == "AcDbXrecord") ignoreRest_ = true;
      return false;
    default:
      return false;
  }
}

namespace {

// Fills the value in place: a temporary variant of a string trips GCC's
// maybe-uninitialized analysis.
template <class T>
void AddValue(std::vector<XDataValue>& values, int code, T value) {
  XDataValue& added = values.emplace_back();
  added.code = code;
  added.value = std::move(value);
}

}  // namespace

void CommonTags::ConsumeXData(ReadContext& ctx) {
  int c = ctx.code();
  if (c == 1001) {
    common_.xdata.push_back(XDataApp{ctx.Text(), {}});
    return;
  }
  // Values before any application name belong to nobody.
  if (common_.xdata.empty()) return;
  std::vector<XDataValue>& values = common_.xdata.back().values;
  if (c <= 1009) {
    bool text = c == 1000 || c == 1003 || c >= 1006;
    AddValue(values, c, text ? ctx.Text() : std::string(ctx.tags.Text()));
  } else if (c >= 1010 && c <= 1013) {
    AddValue(values, c, Vec3{ctx.tags.Real(), 0, 0});
  } else if ((c >= 1020 && c <= 1023) || (c >= 1030 && c <= 1033)) {
    // Leads a y or z code back to the x code of its point: 1021 and 1031 both give 1011. Only a
    // point that is the last value added is completed; otherwise the number is kept as a value of
    // its own.
    int start = c >= 1030 ? c - 20 : c - 10;
    Vec3* point = values.empty() || values.back().code != start
                      ? nullptr
                      : std::get_if<Vec3>(&values.back().value);
    if (point == nullptr) {
      AddValue(values, c, ctx.tags.Real());
    } else if (c >= 1030) {
      point->z = ctx.tags.Real();
    } else {
      point->y = ctx.tags.Real();
    }
  } else if (c < 1060) {
    AddValue(values, c, ctx.tags.Real());
  } else {
    AddValue(values, c, ctx.tags.Integer());
  }
}

}  // namespace dxf::reader
