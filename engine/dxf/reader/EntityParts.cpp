// The ENTITIES section of a large drawing, read in parts on several threads.
//
// A part begins at a cut: a tag (0, NAME) that a scan of the bytes finds near where
// the section is divided evenly. A scan can be fooled (a value's line "0" before a
// line of capitals, the bytes of a number), so a cut is trusted only once it is
// proven: the part before it, itself begun at a proven place, must meet a (0, ...) tag
// between two entities that ends exactly where the cut's tag ends. Two tags of code 0
// that end at the same byte are the same tag (text: the same two lines; binary: the
// value holds no zero byte and the code's two zero bytes come right before it), so the
// tags read from there on are the same as well. The first part begins where the reader
// of the whole drawing stands, so by induction every part reads what the reader would
// have read in its place. Whatever a part meets beyond entities read without a remark
// (damage, a warning, text that does not decode, a cut not proven) has the section read
// again front to back, so that each message, its place and its order are exactly those
// of a front-to-back reading.

#include "engine/dxf/reader/EntityParts.h"

#include <sys/mman.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <barrier>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/dxf/Threads.h"
#include "engine/dxf/reader/EntityList.h"
#include "engine/dxf/reader/EntityReaders.h"

namespace dxf::reader {

namespace {

// Cuts are made before entities of the kinds that are read: never before one that
// belongs to the entity before it (VERTEX, ATTRIB, SEQEND), nor before an object of a
// later section.
bool CanBeginPart(std::string_view name) { return FindEntityReader(name) != nullptr; }

// An entity name as writers write it: a capital first, so that it is no group code,
// and three letters at least, which the bytes of a binary group code 65 to 90 are not.
bool IsName(std::string_view s) {
  constexpr std::size_t kLongest = 64;
  if (s.size() < 3 || s.size() > kLongest || s.front() < 'A' || s.front() > 'Z') return false;
  for (char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

struct Cut {
  enum class Kind { None, Entity, SectionEnd } kind = Kind::None;
  std::size_t begin = 0;  // the (0, NAME) tag's first byte
  std::size_t end = 0;    // the byte after it
};

// A line of group code 0 as the text reader takes it at once: spaces, "0", a line end.
bool IsCodeZeroLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  return line == "0";
}

// The first cut in text at or after the line that follows `at`, up to `limit`.
Cut FindTextCut(std::string_view bytes, std::size_t at, std::size_t limit) {
  std::size_t line = bytes.find('\n', at);
  if (line == std::string_view::npos) return {};
  ++line;
  while (line < limit) {
    const std::size_t lineEnd = bytes.find('\n', line);
    if (lineEnd == std::string_view::npos) return {};
    if (IsCodeZeroLine(bytes.substr(line, lineEnd - line))) {
      const std::size_t name = lineEnd + 1;
      const std::size_t nameEnd = bytes.find('\n', name);
      if (nameEnd == std::string_view::npos) return {};
      std::string_view value = bytes.substr(name, nameEnd - name);
      if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
      if (IsName(value)) {
        if (value == "ENDSEC") return {Cut::Kind::SectionEnd, line, nameEnd + 1};
        if (CanBeginPart(value)) return {Cut::Kind::Entity, line, nameEnd + 1};
      }
    }
    line = lineEnd + 1;
  }
  return {};
}

// The same in binary with two-byte group codes: two zero bytes, a name, a zero byte.
Cut FindBinaryCut(std::string_view bytes, std::size_t at, std::size_t limit) {
  for (std::size_t zero = bytes.find('\0', at); zero != std::string_view::npos && zero < limit;
       zero = bytes.find('\0', zero + 1)) {
    if (zero + 2 >= bytes.size() || bytes[zero + 1] != '\0') continue;
    const std::size_t name = zero + 2;
    const std::size_t nameEnd = bytes.find('\0', name);
    if (nameEnd == std::string_view::npos) return {};
    const std::string_view value = bytes.substr(name, nameEnd - name);
    if (!IsName(value)) continue;
    if (value == "ENDSEC") return {Cut::Kind::SectionEnd, zero, nameEnd + 1};
    if (CanBeginPart(value)) return {Cut::Kind::Entity, zero, nameEnd + 1};
  }
  return {};
}

// Cuts near the even division of [start, end); the end moves to the ENDSEC when a scan
// meets it first, and the section is divided again.
std::vector<Cut> FindCuts(std::string_view bytes, bool binary, std::size_t start, unsigned parts) {
  // A cut is looked for this far at most: entities are far smaller.
  constexpr std::size_t kScanned = std::size_t{1} << 20;
  std::size_t end = bytes.size();
  std::vector<Cut> cuts;
  for (bool redivided = false;;) {
    cuts.clear();
    bool sectionEnds = false;
    for (unsigned k = 1; k < parts && !sectionEnds; ++k) {
      const std::size_t at = start + (end - start) / parts * k;
      if (!cuts.empty() && at < cuts.back().end) continue;
      const std::size_t limit = std::min(end, at + kScanned);
      const Cut cut = binary ? FindBinaryCut(bytes, at, limit) : FindTextCut(bytes, at, limit);
      if (cut.kind == Cut::Kind::Entity && cut.begin < end) {
        cuts.push_back(cut);
      } else if (cut.kind == Cut::Kind::SectionEnd) {
        sectionEnds = true;
        if (!redivided) end = cut.begin;
      }
    }
    if (!sectionEnds || redivided) return cuts;
    redivided = true;
  }
}

// Whether the value that begins at `p` (up to a line end in text, a zero byte in binary)
// names a kind that has a reader.
bool NamesReadKind(const char* p, const char* end, bool binary) {
  // No such name is longer than this.
  constexpr std::size_t kLongest = 10;
  const std::size_t room = static_cast<std::size_t>(end - p);
  const char stop = binary ? '\0' : '\n';
  std::size_t length = 0;
  while (length < room && length <= kLongest + 1 && p[length] != stop) ++length;
  if (length == room || p[length] != stop) return false;
  if (!binary && length > 0 && p[length - 1] == '\r') --length;
  return FindEntityReader(std::string_view(p, length)) != nullptr;
}

// The entities that can be taken from `bytes` at most. Each begins with a tag of code 0
// whose value names a kind that has a reader: a line of capitals in text, a string of
// them in binary. Every value of that form is counted, whatever its code (a few more,
// then), found by its first three capitals after a line end, or after two zero bytes
// (the value's two-byte code); the first one of `bytes` is a code, not such a value.
std::size_t MostEntities(std::string_view bytes, bool binary) {
  const char* const p = bytes.data();
  const std::size_t n = bytes.size();
  // Where a value may begin, as seen from the byte before it.
  const std::size_t lead = binary ? 2 : 1;
  constexpr std::size_t kCapitals = 3;  // every name of a kind read has as many
  std::size_t count = 0;
  std::size_t i = 0;
  auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
#ifdef __SSE2__
  const __m128i newline = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
  const __m128i a = _mm_set1_epi8('A'), z = _mm_set1_epi8('Z' - 'A');
  const auto load = [p](std::size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
  };
  const auto capitals = [&](std::size_t at) {
    const __m128i offset = _mm_sub_epi8(load(at), a);
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offset, z), offset)));
  };
  const auto bytesEqual = [&](std::size_t at, __m128i value) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(load(at), value)));
  };
  for (; i + 16 + lead + kCapitals <= n; i += 16) {
    unsigned mask = binary ? bytesEqual(i, zero) & bytesEqual(i + 1, zero) : bytesEqual(i, newline);
    if (mask == 0) continue;
    for (std::size_t k = 0; k < kCapitals; ++k) mask &= capitals(i + lead + k);
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t value = i + static_cast<std::size_t>(__builtin_ctz(mask)) + lead;
      if (NamesReadKind(p + value, p + n, binary)) ++count;
    }
  }
#endif
  for (; i + lead < n; ++i) {
    const bool before = binary ? p[i] == '\0' && p[i + 1] == '\0' : p[i] == '\n';
    if (before && capital(p[i + lead]) && NamesReadKind(p + i + lead, p + n, binary)) ++count;
  }
  return count;
}

// Has the kernel provide the pages of [data, data + bytes) at once: one call for a
// stretch of memory written soon after, instead of a fault for each page, and made by
// each part for its own stretch, side by side.
void Prefault(const void* data, std::size_t bytes) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto from = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
  const auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

// One stretch of the section and what reading it gave.
struct Part {
  std::size_t begin = 0;
  std::uint64_t stopAt = 0;  // 0: up to the ENDSEC
  std::size_t end = 0;       // where its entities end at the latest
  // Where the names of the entities it reads end at the latest: before the tag the next
  // part begins with, which that part counts. Counted up to `end`, every part would get
  // a slot too many, and closing those gaps would move nearly every entity read.
  std::size_t countEnd = 0;
  std::size_t slot = 0;   // its first entity in the list
  std::size_t count = 0;  // entities it may take, then those it took
  std::unique_ptr<ByteInput> input;
  std::unique_ptr<TagReader> tags;
  Drawing drawing;  // what it left out
  // Astray, too, when it met anything to remark on.
  PartEnd ended = PartEnd::Astray;
};

// A thread's own heap grows by as little as each allocation asks, and every step is a
// call that holds up all other threads of the process; taking room for about what a part
// will need, in blocks just small enough to come from that heap, and giving it back
// grows the heap in a few steps instead.
void WarmHeap(std::size_t bytes) {
  constexpr std::size_t kBlock = 120 << 10;
  std::vector<void*> blocks;
  blocks.reserve(bytes / kBlock + 1);
  for (std::size_t taken = 0; taken < bytes; taken += kBlock) blocks.push_back(std::malloc(kBlock));
  for (void* block : blocks) std::free(block);
}

void ReadPart(std::string_view bytes, const ReadContext& whole, Part& part, Entity* slots) {
  try {
    WarmHeap(part.end - part.begin);
    part.input = std::make_unique<ByteInput>(bytes);
    part.input->MoveToOffset(part.begin);
    part.tags = whole.tags.ReaderOver(*part.input);
    ReadContext ctx(*part.tags, part.drawing);
    ctx.decoder.ConfigureLike(whole.decoder);
    ctx.Advance();
    const PartEnd ended = ReadEntityListPart(ctx, slots, part.count, part.stopAt);
    if (part.drawing.warnings.empty() && ctx.decoder.replacements() == 0) part.ended = ended;
  } catch (...) {
    // Read again front to back, which reports it as ever; unless the part lies beyond
    // the section, where the reading does not go.
    part.ended = PartEnd::Astray;
  }
}

}  // namespace

EntityPartSettings& PartSettings() {
  static EntityPartSettings settings;
  return settings;
}

bool ReadEntitiesInParts(ReadContext& ctx, std::vector<Entity>& into) {
  const std::string_view bytes = ctx.tags.SplittableBytes();
  const EntityPartSettings& settings = PartSettings();
  const std::uint64_t start = ctx.tags.BytesRead();
  if (bytes.empty() || start >= bytes.size() || bytes.size() - start < settings.smallestSection)
    return false;
  const std::uint64_t rest = bytes.size() - start;
  unsigned parts = settings.parts != 0 ? settings.parts : ThreadsToUse();
  if (settings.smallestPart > 0)
    parts = static_cast<unsigned>(std::min<std::uint64_t>(parts, rest / settings.smallestPart));
  if (parts < 2) return false;
  const std::vector<Cut> cuts =
      FindCuts(bytes, ctx.tags.binary(), static_cast<std::size_t>(start), parts);
  if (cuts.empty()) return false;

  const bool binary = ctx.tags.binary();
  std::vector<Part> read(cuts.size() + 1);
  read[0].begin = static_cast<std::size_t>(start);
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    read[i].stopAt = read[i].end = cuts[i].end;
    read[i].countEnd = cuts[i].begin;
    read[i + 1].begin = cuts[i].begin;
  }
  read.back().end = read.back().countEnd = bytes.size();

  // Each part reads into a stretch of the list, made beforehand, so that no entity is
  // moved after it was read: the parts count what they may take, the list gets room
  // for it, each part has the pages of its stretch made, the list's entities are made,
  // and the parts read. The steps between the parts' own are taken by the last one to
  // finish its step.
  const std::size_t base = into.size();
  bool roomMade = true;
  int step = 0;
  auto between = [&]() noexcept {
    try {
      if (step++ == 0) {
        std::size_t most = 0;
        for (Part& part : read) {
          part.slot = base + most;
          most += part.count;
        }
        into.reserve(base + most);
      } else {
        into.resize(read.back().slot + read.back().count);
      }
    } catch (...) {
      roomMade = false;
    }
  };
  std::barrier steps(static_cast<std::ptrdiff_t>(read.size()), between);
  auto work = [&](Part& part) {
    part.count = MostEntities(bytes.substr(part.begin, part.countEnd - part.begin), binary);
    steps.arrive_and_wait();
    if (roomMade) Prefault(into.data() + part.slot, part.count * sizeof(Entity));
    steps.arrive_and_wait();
    if (roomMade) ReadPart(bytes, ctx, part, into.data() + part.slot);
  };
  {
    std::vector<std::jthread> threads;
    try {
      threads.reserve(read.size() - 1);
      for (std::size_t i = 1; i < read.size(); ++i)
        threads.emplace_back([&work, &part = read[i]] { work(part); });
    } catch (const std::exception&) {
      // Without threads enough, the parts that have none would never arrive; they are
      // not read, and the section is read front to back.
      for (std::size_t i = threads.size() + 1; i < read.size(); ++i) {
        read[i].ended = PartEnd::Astray;
        steps.arrive_and_drop();
      }
    }
    work(read[0]);
  }
  // Each part up to the one that met the ENDSEC must have stopped where the next one
  // began; the parts after it read what lies beyond the section, and are dropped.
  std::size_t last = 0;
  while (last < read.size() && read[last].ended == PartEnd::AtStop) ++last;
  if (!roomMade || last == read.size() || read[last].ended != PartEnd::AtEnd) {
    into.erase(into.begin() + static_cast<std::ptrdiff_t>(base), into.end());
    return false;
  }
  read.resize(last + 1);

  // Close the gaps the parts left, if any.
  std::size_t filled = base;
  for (const Part& part : read) {
    const auto first = into.begin() + static_cast<std::ptrdiff_t>(part.slot);
    if (part.slot != filled)
      std::move(first, first + static_cast<std::ptrdiff_t>(part.count),
                into.begin() + static_cast<std::ptrdiff_t>(filled));
    filled += part.count;
  }
  into.erase(into.begin() + static_cast<std::ptrdiff_t>(filled), into.end());
  std::uint64_t lines = 0;
  for (std::size_t i = 0; i < read.size(); ++i) {
    // Each part after the first read its first tag again: the one the part before
    // stopped at.
    lines += read[i].tags->LinesRead() - (i == 0 ? 0 : 2);
  }
  for (const Part& part : read)
    for (const auto& [kind, left] : part.drawing.leftOut) ctx.drawing.leftOut[kind] += left;
  ctx.tags.ContinueFrom(*read.back().tags, binary ? 0 : lines);
  ++PartSettings().sectionsRead;
  return true;
}

}  // namespace dxf::reader
