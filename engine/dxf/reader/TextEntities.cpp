#include "engine/dxf/reader/EntityReaders.h"
#include "engine/dxf/reader/MTextPlain.h"
#include "engine/dxf/reader/PercentCodes.h"

namespace dxf::reader {

namespace {

// ResolvePercentCodes for a string of its own: one without codes, most of them, is
// kept as it is instead of copied.
std::string WithPercentCodesResolved(std::string text, TextDecoder& decoder) {
  if (text.find("%%") == std::string::npos) return text;
  return ResolvePercentCodes(text, decoder);
}

}  // namespace

void ReadTextTags(ReadContext& ctx, EntityCommon& common, EntityFlags& flags, Text& text,
                  TextKind kind) {
  text.isAttribute = kind == TextKind::Attribute;
  text.isAttributeDefinition = kind == TextKind::AttributeDefinition;
  const int valignCode = kind == TextKind::Text ? 73 : 74;
  Vec3 align;
  bool alignGiven = false;
  ReadEntityTags(ctx, common, flags, [&] {
    int c = ctx.code();
    if (c == valignCode) {
      text.valign = ctx.tags.Int();
      return;
    }
    switch (c) {
      case 1:
        text.text = WithPercentCodesResolved(ctx.Text(), ctx.decoder);
        break;
      case 2:
        if (kind != TextKind::Text) text.tag = ctx.SharedText();
        break;
      case 3:
        if (kind == TextKind::AttributeDefinition) text.prompt = ctx.SharedText();
        break;
      case 7:
        text.style = ctx.SharedText();
        break;
      case 40:
        text.height = ctx.tags.Real();
        break;
      case 41:
        text.widthFactor = ctx.tags.Real();
        break;
      case 50:
        text.rotation = ctx.tags.Real();
        break;
      case 51:
        text.oblique = ctx.tags.Real();
        break;
      case 70:
        if (kind != TextKind::Text) text.invisible = (ctx.tags.Int() & 1) != 0;
        break;
      case 72:
        text.halign = ctx.tags.Int();
        break;
      default:
        if (!ReadCoordinate(ctx, 10, text.insert) && ReadCoordinate(ctx, 11, align))
          alignGiven = true;
    }
  });
  // The second point means something only for justified text; writers put it on
  // left-aligned text too, where it only repeats the first.
  if (alignGiven && (text.halign != 0 || text.valign != 0)) text.align = align;
}

bool ReadTextEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags) {
  Text text;
  ReadTextTags(ctx, entity.common, flags, text, TextKind::Text);
  entity.data = std::move(text);
  return true;
}

bool ReadAttdefEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags) {
  Text text;
  ReadTextTags(ctx, entity.common, flags, text, TextKind::AttributeDefinition);
  entity.data = std::move(text);
  return true;
}

bool ReadMTextEntity(ReadContext& ctx, Entity& entity, EntityFlags& flags) {
  MText mtext;
  // The text comes in 250-byte chunks (3) before its last piece (1); a chunk may
  // end inside a multi-byte character or an escape, so the bytes are joined
  // before anything is decoded.
  std::string chunks, last;
  ReadEntityTags(ctx, entity.common, flags, [&] {
    switch (ctx.code()) {
      case 1:
        last = ctx.tags.Text();
        break;
      case 3:
        chunks += ctx.tags.Text();
        break;
      case 7:
        mtext.style = ctx.SharedText();
        break;
      case 40:
        mtext.height = ctx.tags.Real();
        break;
      case 41:
        mtext.referenceWidth = ctx.tags.Real();
        break;
      case 44:
        mtext.lineSpacingFactor = ctx.tags.Real();
        break;
      case 50:
        mtext.rotation = ctx.tags.Real();
        break;
      case 71:
        mtext.attachment = ctx.tags.Int();
        break;
      case 72:
        mtext.drawingDirection = ctx.tags.Int();
        break;
      case 11:
      case 21:
      case 31:
        if (!mtext.xDirection) mtext.xDirection = Vec3{};
        ReadCoordinate(ctx, 11, *mtext.xDirection);
        break;
      default:
        ReadCoordinate(ctx, 10, mtext.insert);
    }
  });
  mtext.rawText = ctx.decoder.Decode(chunks + last, TextDecoder::Escapes::MText);
  mtext.plainText = WithPercentCodesResolved(MTextPlainText(mtext.rawText), ctx.decoder);
  entity.data = std::move(mtext);
  return true;
}

}  // namespace dxf::reader
