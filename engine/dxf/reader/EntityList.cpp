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

// Where ReadEntities puts what it reads: the end of a list, which grows as it fills.
class ListEnd {
 public:
  ListEnd(ReadContext& ctx, std::vector<Entity>& list, bool growFromRest)
      : ctx_(ctx),
        list_(list),
        growFromRest_(growFromRest),
        startOffset_(ctx.tags.BytesRead()),
        startCount_(list.size()) {}
  // Built where it is kept, so that an entity taken is never moved.
  Entity* Add() {
    if (growFromRest_ && list_.size() == list_.capacity())
      Grow(ctx_, list_, startOffset_, startCount_);
    return &list_.emplace_back();
  }
  void TakeBack() { list_.pop_back(); }

 private:
  ReadContext& ctx_;
  std::vector<Entity>& list_;
  bool growFromRest_;
  std::uint64_t startOffset_;
  std::size_t startCount_;
};

// The same into entities made beforehand; null when they are used up.
class Slots {
 public:
  Slots(Entity* first, std::size_t count) : next_(first), end_(first + count) {}
  Entity* Add() { return next_ != end_ ? next_++ : nullptr; }
  // An entity left out leaves its slot as it was made.
  void TakeBack() { *--next_ = Entity(); }
  Entity* next() const { return next_; }

 private:
  Entity* next_;
  Entity* end_;
};

// The loop of ReadEntityList; with `stopAt`, it stops before the first entity whose
// (0, kind) tag ends at or after that byte. How it stopped: at a tag that ends at
// `stopAt`, at (0, `end`), or neither (past `stopAt`, or out of slots).
template <class Into>
PartEnd ReadEntities(ReadContext& ctx, Into* into, EntitySpace space, std::string_view end,
                     std::uint64_t stopAt) {
  std::string kind;
  while (!ctx.IsMarker(end)) {
    if (stopAt != 0 && ctx.tags.BytesRead() >= stopAt)
      return ctx.tags.BytesRead() == stopAt ? PartEnd::AtStop : PartEnd::Astray;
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
    // One left out is taken back. A ReadError on the way abandons the whole drawing.
    Entity* entity = into->Add();
    if (entity == nullptr) return PartEnd::Astray;
    EntityFlags flags;
    bool taken = reader(ctx, *entity, flags);
    bool modelSpace =
        space == EntitySpace::Block || (space == EntitySpace::ModelSpace && !flags.paperSpace);
    if (!taken || !modelSpace) {
      into->TakeBack();
      ++ctx.drawing.leftOut[kind];
    }
  }
  return PartEnd::AtEnd;
}

}  // namespace

void ReadEntityList(ReadContext& ctx, std::vector<Entity>* into, EntitySpace space,
                    std::string_view end, bool growFromRest) {
  while (ctx.code() != 0) ctx.Advance();
  if (into == nullptr) {
    ReadEntities<ListEnd>(ctx, nullptr, space, end, 0);
    return;
  }
  ListEnd listEnd(ctx, *into, growFromRest);
  ReadEntities(ctx, &listEnd, space, end, 0);
}

PartEnd ReadEntityListPart(ReadContext& ctx, Entity* slots, std::size_t& count,
                           std::uint64_t stopAt) {
  while (ctx.code() != 0) ctx.Advance();
  Slots into(slots, count);
  const PartEnd end = ReadEntities(ctx, &into, EntitySpace::ModelSpace, "ENDSEC", stopAt);
  count = static_cast<std::size_t>(into.next() - slots);
  return end;
}

}  // namespace dxf::reader
