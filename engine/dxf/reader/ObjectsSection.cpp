/*
 * Gathers DICTIONARY entries and GROUP objects from their section into the context, then turns the
 * groups into lists of indexes into the drawing's entities. The two steps are separate calls:
 * ResolveGroups works from what ReadObjectsSection left in the context, and it finds only those
 * entities that are in the drawing by then. Handles are normalized on both sides, so they can be
 * matched as plain strings.
 */
#include <unordered_map>
#include <unordered_set>

#include "engine/dxf/reader/EntityTags.h"
#include "engine/dxf/reader/Sections.h"

namespace dxf::reader {

namespace {

void ReadDictionary(ReadContext& ctx) {
  EntityCommon common;
  EntityFlags flags;
  std::string name;
  std::vector<DictionaryEntry> entries;
  ReadEntityTags(ctx, common, flags, [&] {
    if (ctx.code() == 3) {
      name = ctx.Text();
    } else if (ctx.code() == 350 || ctx.code() == 360) {
      // The name (3) comes before its target (350 or 360). It is cleared after use, so that a
      // target without a name of its own gets an empty one and not its predecessor's.
      entries.push_back({"", std::move(name), NormalizedHandle(ctx.tags.Text())});
      name.clear();
    }
  });
  std::string handle = NormalizedHandle(common.handle.str());
  for (DictionaryEntry& entry : entries) {
    entry.dictionary = handle;
    ctx.dictionaryEntries.push_back(std::move(entry));
  }
}

void ReadGroup(ReadContext& ctx) {
  EntityCommon common;
  EntityFlags flags;
  GroupRecord group;
  ReadEntityTags(ctx, common, flags, [&] {
    switch (ctx.code()) {
      case 300:
        group.description = ctx.Text();
        break;
      case 71:
        group.selectable = ctx.tags.Int() != 0;
        break;
      case 330:
        // The first 330 that is not null wins: a "0" normalizes to empty, so a later one can still
        // fill the owner.
        if (group.owner.empty()) group.owner = NormalizedHandle(ctx.tags.Text());
        break;
      case 340:
        group.members.push_back(NormalizedHandle(ctx.tags.Text()));
        break;
      default:
        break;
    }
  });
  group.handle = NormalizedHandle(common.handle.str());
  ctx.groups.push_back(std::move(group));
}

}  // namespace

void ReadObjectsSection(ReadContext& ctx) {
  SkipObject(ctx);
  while (!ctx.IsMarker("ENDSEC")) {
    if (ctx.IsMarker("SECTION") || ctx.IsMarker("EOF")) ctx.FailUnclosed();
    if (ctx.IsMarker("DICTIONARY")) {
      ReadDictionary(ctx);
    } else if (ctx.IsMarker("GROUP")) {
      ReadGroup(ctx);
    } else {
      SkipObject(ctx);
    }
  }
}

void ResolveGroups(ReadContext& ctx) {
  // Only groups look entities up by handle: without them the index is not built.
  if (ctx.groups.empty()) return;
  // Model space is read into one list, in file order; the first entity with a handle
  // keeps it.
  std::unordered_map<std::string, std::size_t> modelSpaceHandles;
  modelSpaceHandles.reserve(ctx.drawing.entities.size());
  for (std::size_t i = 0; i < ctx.drawing.entities.size(); ++i) {
    const std::string handle = ctx.drawing.entities[i].common.handle.str();
    if (!handle.empty()) modelSpaceHandles.try_emplace(NormalizedHandle(handle), i);
  }
  std::unordered_map<std::string, std::vector<const DictionaryEntry*>> entriesByTarget;
  // The map holds pointers into ctx.dictionaryEntries, so that vector must not grow while the map
  // is in use.
  for (const DictionaryEntry& entry : ctx.dictionaryEntries)
    entriesByTarget[entry.target].push_back(&entry);
  for (const GroupRecord& record : ctx.groups) {
    Group group;
    group.description = record.description;
    group.selectable = record.selectable;
    // The name is the key under which the group dictionary holds the group;
    // the dictionary that owns it is preferred when several hold it.
    const DictionaryEntry* named = nullptr;
    auto holders = entriesByTarget.find(record.handle);
    if (!record.handle.empty() && holders != entriesByTarget.end()) {
      for (const DictionaryEntry* entry : holders->second)
        if (named == nullptr || entry->dictionary == record.owner) named = entry;
    }
    if (named != nullptr) group.name = named->name;
    std::unordered_set<std::size_t> seen;
    for (const std::string& member : record.members) {
      auto found = modelSpaceHandles.find(member);
      // A member that is not in the index is dropped, and a repeated one keeps its first place:
      // 2A, 2B, 2A with 2A at entity 0 and 2B at entity 1 gives 0, 1.
      if (found != modelSpaceHandles.end() && seen.insert(found->second).second)
        group.members.push_back(found->second);
    }
    ctx.drawing.groups.push_back(std::move(group));
  }
}

}  // namespace dxf::reader
