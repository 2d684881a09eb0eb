#include "engine/dxf/reader/EntityList.h"

#include <array>

#include "engine/dxf/reader/EntityReaders.h"

namespace dxf::reader {

namespace {

bool IsStructuralMarker(std::string_view name) {
  static constexpr std::array<std::string_view, 7> kMarkers{"SECTION", "ENDSEC", "EOF",   "BLOCK",
                                                            "ENDBLK",  "TABLE",  "ENDTAB"};
  for (std::string_view marker : kMarkers)
    if (name == marker) return true;
  return false;
}

}  // namespace

void ReadEntityList(ReadContext& ctx, std::vector<Entity>* into, EntitySpace space,
                    std::string_view end) {
  while (ctx.code() != 0) ctx.Advance();
  std::string kind;
  while (!ctx.IsMarker(end)) {
    kind = ctx.tags.Text();
    if (IsStructuralMarker(kind)) {
      if (kind == "ENDBLK" || kind == "ENDTAB") ctx.tags.FailAtTag(kind + " without its opening");
      ctx.FailUnclosed();
    }
    EntityReader reader = FindEntityReader(kind);
    Entity entity;
    EntityFlags flags;
    bool taken = false;
    if (reader == nullptr) {
      SkipObject(ctx);
    } else {
      taken = reader(ctx, entity, flags);
    }
    bool modelSpace =
        space == EntitySpace::Block || (space == EntitySpace::ModelSpace && !flags.paperSpace);
    if (!taken || !modelSpace || into == nullptr) {
      ++ctx.drawing.leftOut[kind];
      continue;
    }
    into->push_back(std::move(entity));
  }
}

}  // namespace dxf::reader
