#include <exception>
#include <optional>
#include <stdexcept>

#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/Threads.h"
#include "engine/dxf/writer/AtomicFile.h"
#include "engine/dxf/writer/BlocksSection.h"
#include "engine/dxf/writer/DrawingCheck.h"
#include "engine/dxf/writer/Extents.h"
#include "engine/dxf/writer/HeaderSection.h"
#include "engine/dxf/writer/ObjectsSection.h"
#include "engine/dxf/writer/Plan.h"
#include "engine/dxf/writer/TableContents.h"
#include "engine/dxf/writer/TablesSection.h"
#include "engine/dxf/writer/Traversal.h"

namespace dxf {

class WritePreparation {
 public:
  writer::TableContents contents;
  writer::Box extents;
};

namespace {

using namespace writer;

void WriteBody(TagWriter& out, Plan& plan, const Drawing& drawing, const TableContents& contents,
               const Box& extents) {
  WriteClassesSection(out);
  WriteTablesSection(out, plan, drawing, contents, extents);
  WriteBlocksSection(out, plan, drawing);
  WriteEntitiesSection(out, plan, drawing);
  WriteObjectsSection(out, plan, drawing, extents);
  out.String(0, "EOF");
}

// Below this many entities a thread costs more than the extents it would measure.
constexpr std::size_t kLeastEntitiesBeside = 16384;

WritePreparation Prepare(const Drawing& drawing) {
  CheckDrawing(drawing);
  WritePreparation prepared;
  // On a large drawing the extents are measured on other threads while this one
  // collects the table contents in order: each only reads the drawing. The failure
  // reported is the one collecting first and measuring after would have met.
  std::exception_ptr failures[2];
  auto prepare = [&](std::size_t part) {
    try {
      if (part == 0) {
        prepared.contents = CollectTableContents(drawing);
      } else {
        prepared.extents = DrawingExtents(drawing);
      }
    } catch (...) {
      failures[part] = std::current_exception();
    }
  };
  if (ModelSpaceSize(drawing) >= kLeastEntitiesBeside) {
    RunInParts(2, prepare);
  } else {
    prepare(0);
    if (!failures[0]) prepare(1);
  }
  for (const auto& failure : failures)
    if (failure) std::rethrow_exception(failure);
  return prepared;
}

// The whole text into `out`, front to back, so that it can go to a file as it is made.
void Write(const Drawing& drawing, TagWriter& out, const WritePreparation& prepared) {
  const TableContents& contents = prepared.contents;
  const Box& extents = prepared.extents;
  Plan plan = MakePlan(drawing);
  // The header names the next free handle, so the handles that writing draws are
  // counted before it starts.
  const Handle handseed =
      plan.handles.next() + TableHandlesDrawn(contents) + BlockAndEntityHandlesDrawn(drawing);

  // What the body refuses is said before what the header refuses: a drawing is
  // refused for the same fault whichever part is written first.
  std::optional<WriteError> headerRefusal;
  try {
    auto check = TagWriter::Checking();
    WriteHeaderSection(check, drawing, extents, handseed);
  } catch (const WriteError& error) {
    headerRefusal = error;
  }
  if (headerRefusal) {
    auto check = TagWriter::Checking();
    WriteBody(check, plan, drawing, contents, extents);
    throw *headerRefusal;
  }

  WriteHeaderSection(out, drawing, extents, handseed);
  WriteBody(out, plan, drawing, contents, extents);
  if (plan.handles.next() != handseed) {
    throw std::logic_error("the DXF writer drew other handles than it counted");
  }
  out.Flush();
}

}  // namespace

std::string WriteString(const Drawing& drawing) {
  writer::TagWriter out;
  Write(drawing, out, Prepare(drawing));
  return out.Take();
}

std::shared_ptr<const WritePreparation> CheckWritable(const Drawing& drawing) {
  auto prepared = std::make_shared<WritePreparation>(Prepare(drawing));
  auto check = writer::TagWriter::Checking();
  Write(drawing, check, *prepared);
  return prepared;
}

void WriteFile(const Drawing& drawing, const std::string& path, bool replaceReadOnly,
               const WritePreparation* prepared) {
  WriteFile(drawing, path, writer::ReplaceOptions{.replaceReadOnly = replaceReadOnly}, prepared);
}

void WriteFile(const Drawing& drawing, const std::string& path,
               const writer::ReplaceOptions& options, const WritePreparation* prepared) {
  // Refused before the work of encoding, with the same message the write would give.
  if (auto refused = path.empty() ? std::nullopt : writer::WhyNotReplaceable(path, options)) {
    throw WriteError("cannot write " + path + ": " + *refused);
  }
  if (path.empty()) {
    // Said as it always was: the drawing's own refusal first, then the missing name.
    try {
      (void)CheckWritable(drawing);
    } catch (const WriteError& error) {
      throw WriteError("cannot write : " + std::string(error.what()));
    }
    writer::ReplaceFile(path, std::string_view());
  }
  writer::ReplaceFile(path, options, [&](const writer::FileWrite& write) {
    try {
      writer::TagWriter out(write);
      if (prepared) {
        Write(drawing, out, *prepared);
      } else {
        Write(drawing, out, Prepare(drawing));
      }
    } catch (const WriteError& error) {
      throw WriteError("cannot write " + path + ": " + error.what());
    }
  });
}

}  // namespace dxf
