#include "engine/dxf/reader/EntityList.h"

#include <algorithm>
#include <array>
#include <cstdint>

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

// Room for the entities still to come, judged by the bytes an entity took so far:
// one estimate early on spares the list the copies of doubling, and a slightly larger
// one leaves room for drawings whose entities grow larger towards the end.
void Grow(ReadContext& ctx, std::vector<Entity>& list, std::uint64_t startOffset,
          std::size_t startCount) {
  const std::uint64_t read = ctx.tags.BytesRead() - startOffset;
  const std::size_t count = list.size() - startCount;
  std::size_t more = list.size();
  if (read > 0 && count > 0 && ctx.inputSize > ctx.tags.BytesRead()) {
    // No entity is smaller than this; a run of degenerate ones must not make the
    // estimate absurd.
    constexpr double kSmallestEntityBytes = 32;
    const double perEntity =
        std::max(static_cast<double>(read) / static_cast<double>(count), kSmallestEntityBytes);
    const double rest = static_cast<double>(ctx.inputSize - ctx.tags.BytesRead());
    more = static_cast<std::size_t>(rest / perEntity * 1.1) + 64;
  }
  list.reserve(list.size() + std::max<std::size_t>(more, list.size() / 4 + 64));
}

}  // namespace

void ReadEntityList(ReadContext& ctx, std::vector<Entity>* into, EntitySpace space,
                    std::string_view end, bool growFromRest) {
  while (ctx.code() != 0) ctx.Advance();
  const std::uint64_t startOffset = ctx.tags.BytesRead();
  const std::size_t startCount = into != nullptr ? into->size() : 0;
  std::string kind;
  while (!ctx.IsMarker(end)) {
    kind = ctx.tags.Text();
    if (IsStructuralMarker(kind)) {
      if (kind == "ENDBLK" || kind == "ENDTAB") ctx.tags.FailAtTag(kind + " without its opening");
      ctx.FailUnclosed();
    }
    EntityReader reader = FindEntityReader(kind);
    if (reader == nullptr) {
      SkipObject(ctx);
      ++ctx.drawing.leftOut[kind];
      continue;
    }
    if (into == nullptr) {
      // Paper space is read all the same, for its damage is an error there too.
      Entity entity;
      EntityFlags flags;
      reader(ctx, entity, flags);
      ++ctx.drawing.leftOut[kind];
      continue;
    }
    // Built where it is kept, so that an entity taken is never moved; one left out
    // is taken back. A ReadError on the way abandons the whole drawing.
    if (growFromRest && into->size() == into->capacity()) Grow(ctx, *into, startOffset, startCount);
    Entity& entity = into->emplace_back();
    EntityFlags flags;
    bool taken = reader(ctx, entity, flags);
    bool modelSpace =
        space == EntitySpace::Block || (space == EntitySpace::ModelSpace && !flags.paperSpace);
    if (!taken || !modelSpace) {
      into->pop_back();
      ++ctx.drawing.leftOut[kind];
    }
  }
}

}  // namespace dxf::reader
