#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/AtomicFile.h"
#include "engine/dxf/writer/BlocksSection.h"
#include "engine/dxf/writer/DrawingCheck.h"
#include "engine/dxf/writer/Extents.h"
#include "engine/dxf/writer/HeaderSection.h"
#include "engine/dxf/writer/ObjectsSection.h"
#include "engine/dxf/writer/Plan.h"
#include "engine/dxf/writer/TableContents.h"
#include "engine/dxf/writer/TablesSection.h"

namespace dxf {

std::string WriteString(const Drawing& drawing) {
  using namespace writer;
  CheckDrawing(drawing);
  const TableContents contents = CollectTableContents(drawing);
  const Box extents = DrawingExtents(drawing);
  Plan plan = MakePlan(drawing);

  // The header names the next free handle, known only when everything else is written.
  TagWriter body;
  WriteClassesSection(body);
  WriteTablesSection(body, plan, drawing, contents, extents);
  WriteBlocksSection(body, plan, drawing);
  WriteEntitiesSection(body, plan, drawing);
  WriteObjectsSection(body, plan, drawing, extents);
  body.String(0, "EOF");

  TagWriter header;
  WriteHeaderSection(header, drawing, extents, plan.handles.next());
  // The header goes in front of the body in place, without a third copy of the file.
  std::string text = body.Take();
  text.insert(0, header.text());
  return text;
}

void WriteFile(const Drawing& drawing, const std::string& path, bool replaceReadOnly) {
  // Refused before the work of encoding, with the same message the write would give.
  if (auto refused =
          path.empty() ? std::nullopt : writer::WhyNotReplaceable(path, {replaceReadOnly})) {
    throw WriteError("cannot write " + path + ": " + *refused);
  }
  std::string text;
  try {
    text = WriteString(drawing);
  } catch (const WriteError& error) {
    throw WriteError("cannot write " + path + ": " + error.what());
  }
  writer::ReplaceFile(path, text, {replaceReadOnly});
}

}  // namespace dxf
