#include "engine/dxf/writer/BlocksSection.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/dxf/Threads.h"
#include "engine/dxf/writer/EntityWriter.h"
#include "engine/dxf/writer/Traversal.h"

namespace dxf::writer {

namespace {

constexpr int kHasAttributeDefinitions = 2;

bool HasAttributeDefinitions(const Block& block) {
  return std::any_of(block.entities.begin(), block.entities.end(), [](const Entity& entity) {
    const auto* text = GetIf<Text>(&entity.data);
    return text != nullptr && text->isAttributeDefinition;
  });
}

void WriteBlock(TagWriter& out, Plan& plan, const BlockHandles& handles, const Block& block,
                bool paperSpace) {
  out.String(0, "BLOCK");
  out.HandleRef(5, handles.begin);
  out.HandleRef(330, handles.record);
  out.String(100, "AcDbEntity");
  if (paperSpace) out.Short(67, 1);
  out.String(8, block.layer);
  out.String(100, "AcDbBlockBegin");
  out.String(2, block.name);
  // AutoCAD sets the flag itself when a block holds ATTDEFs; readers rely on it.
  out.Short(70,
            HasAttributeDefinitions(block) ? block.flags | kHasAttributeDefinitions : block.flags);
  out.Point(10, block.base);
  out.String(3, block.name);
  out.String(1, "");

  EntityWriter entities(out, plan.handles);
  for (std::size_t i = 0; i < block.entities.size(); ++i) {
    InPlace([&] { return EntityPlace(block.entities[i], i, &block); },
            [&] { entities.Write(block.entities[i], plan.handles.New(), handles.record); });
  }

  out.String(0, "ENDBLK");
  out.HandleRef(5, handles.end);
  out.HandleRef(330, handles.record);
  out.String(100, "AcDbEntity");
  if (paperSpace) out.Short(67, 1);
  out.String(8, block.layer);
  out.String(100, "AcDbBlockEnd");
}

// Entities formatted per run of a worker: long enough that handing a run over costs
// little, short enough that the runs waiting to be put out hold little memory.
constexpr std::size_t kRunLength = 512;
// Formatting a large drawing's entities is most of writing it; more workers than this
// mostly wait for the one that puts the text out.
constexpr unsigned kMostWorkers = 6;
// A check puts nothing out, so nobody waits for it: more workers share the entities,
// up to where they mostly contend for the memory the entities come from.
constexpr unsigned kMostCheckingWorkers = 8;

void WriteRun(TagWriter& out, HandleAllocator& handles, const Plan& plan, const Drawing& drawing,
              std::size_t begin, std::size_t end) {
  EntityWriter entities(out, handles);
  EntityData scratch;  // one for the run: a moved entity reuses the room of the one before
  for (std::size_t i = begin; i < end; ++i) {
    const Entity& source = ModelSpaceSource(drawing, i);
    InPlace([&] { return EntityPlace(source, i, nullptr); },
            [&] {
              entities.Write(source.common, ModelSpaceData(drawing, i, scratch),
                             ModelSpaceXData(drawing, i), plan.Entity(i), plan.modelSpace.record,
                             plan.GroupsOf(i));
            });
  }
}

// The runs of one section, formatted ahead by the workers into slots that the writing
// thread empties in order. A worker never runs more than `window` runs ahead of what is
// written, so the text waiting is bounded whatever the drawing's size.
class RunQueue {
 public:
  RunQueue(TagWriter& out, const Plan& plan, const Drawing& drawing, std::size_t runLength,
           std::size_t window)
      : out_(out),
        plan_(plan),
        drawing_(drawing),
        runLength_(runLength),
        window_(window),
        runs_((ModelSpaceSize(drawing) + runLength - 1) / runLength),
        slots_(runs_),
        first_(runs_ + 1) {
    // Each run draws its handles (for ATTRIBs and their SEQEND) from where the runs
    // before it left off.
    std::vector<std::size_t> drawnInRun(runs_);
    ForEachModelSpaceInsert(drawing, [&](std::size_t i, const Insert& insert) {
      drawnInRun[i / runLength] += EntityWriter::HandlesDrawn(insert);
    });
    first_[0] = plan.handles.next();
    for (std::size_t r = 0; r < runs_; ++r) first_[r + 1] = first_[r] + drawnInRun[r];
  }
  ~RunQueue() { Stop(); }
  RunQueue(const RunQueue&) = delete;
  RunQueue& operator=(const RunQueue&) = delete;

  void Start(unsigned workers) {
    try {
      for (unsigned w = 0; w < workers; ++w) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // Fewer threads than asked for: the writing thread formats what no worker takes.
    }
  }

  // Puts every run out in order; returns the first handle after them.
  Handle WriteAll() {
    for (std::size_t r = 0; r < runs_; ++r) {
      Slot slot;
      {
        std::unique_lock lock(mutex_);
        if (taken_ == r) {
          ++taken_;
          lock.unlock();
          slot = Format(r);
        } else {
          changed_.wait(lock, [&] { return slots_[r].done; });
          slot = std::move(slots_[r]);
        }
        written_ = r + 1;
      }
      changed_.notify_all();
      if (slot.error) std::rethrow_exception(slot.error);
      out_.Lines(slot.text);
    }
    return first_[runs_];
  }

 private:
  struct Slot {
    std::string text;
    std::exception_ptr error;
    bool done = false;
  };

  std::size_t End(std::size_t run) const {
    return std::min(ModelSpaceSize(drawing_), (run + 1) * runLength_);
  }

  Slot Format(std::size_t run) const {
    Slot slot;
    try {
      TagWriter text = out_.IsChecking() ? TagWriter::Checking() : TagWriter();
      HandleAllocator handles(first_[run]);
      WriteRun(text, handles, plan_, drawing_, run * runLength_, End(run));
      slot.text = text.Take();
    } catch (...) {
      slot.error = std::current_exception();
    }
    slot.done = true;
    return slot;
  }

  void Work() {
    for (;;) {
      std::size_t run = 0;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock,
                      [&] { return stop_ || taken_ >= runs_ || taken_ < written_ + window_; });
        if (stop_ || taken_ >= runs_) return;
        run = taken_++;
      }
      Slot slot = Format(run);
      {
        const std::lock_guard lock(mutex_);
        slots_[run] = std::move(slot);
      }
      changed_.notify_all();
    }
  }

  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (auto& thread : threads_) thread.join();
    threads_.clear();
  }

  TagWriter& out_;
  const Plan& plan_;
  const Drawing& drawing_;
  const std::size_t runLength_;
  const std::size_t window_;
  const std::size_t runs_;
  std::vector<Slot> slots_;
  std::vector<Handle> first_;  // the first handle each run draws; last: after them all
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t taken_ = 0;    // runs handed out
  std::size_t written_ = 0;  // runs put out
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

Block LayoutBlock(const char* name) {
  Block block;
  block.name = name;
  return block;
}

}  // namespace

std::size_t BlockAndEntityHandlesDrawn(const Drawing& drawing) {
  std::size_t drawn = 0;
  for (const Block& block : drawing.blocks)
    for (const Entity& entity : block.entities) drawn += 1 + EntityWriter::HandlesDrawn(entity);
  ForEachModelSpaceInsert(drawing, [&](std::size_t, const Insert& insert) {
    drawn += EntityWriter::HandlesDrawn(insert);
  });
  return drawn;
}

void WriteBlocksSection(TagWriter& out, Plan& plan, const Drawing& drawing) {
  out.String(0, "SECTION");
  out.String(2, "BLOCKS");
  WriteBlock(out, plan, plan.modelSpace, LayoutBlock("*Model_Space"), false);
  WriteBlock(out, plan, plan.paperSpace, LayoutBlock("*Paper_Space"), true);
  for (std::size_t i = 0; i < drawing.blocks.size(); ++i)
    WriteBlock(out, plan, plan.blocks[i], drawing.blocks[i], false);
  out.String(0, "ENDSEC");
}

void WriteModelSpaceEntities(TagWriter& out, Plan& plan, const Drawing& drawing,
                             std::size_t runLength, unsigned workers) {
  const std::size_t count = ModelSpaceSize(drawing);
  if (workers < 2 || count <= runLength) {
    WriteRun(out, plan.handles, plan, drawing, 0, count);
    return;
  }
  RunQueue queue(out, plan, drawing, runLength, 2 * static_cast<std::size_t>(workers));
  // The writing thread formats runs too, so one worker fewer keeps `workers` busy.
  queue.Start(workers - 1);
  plan.handles = HandleAllocator(queue.WriteAll());
}

void WriteEntitiesSection(TagWriter& out, Plan& plan, const Drawing& drawing) {
  out.String(0, "SECTION");
  out.String(2, "ENTITIES");
  WriteModelSpaceEntities(
      out, plan, drawing, kRunLength,
      std::min(ThreadsToUse(), out.IsChecking() ? kMostCheckingWorkers : kMostWorkers));
  out.String(0, "ENDSEC");
}

}  // namespace dxf::writer
