/*
 * Writes the TABLES section of a DXF file as tag lines, one table after another. TableWriter puts
 * out what the tables have in common (header, entry header, end mark), while the Write functions
 * add the tags of each entry straight to the same TagWriter. So the order of calls is the order in
 * the file: an entry's own tags must follow its BeginEntry and come before the next entry or
 * EndTable. Handles of the tables and block records come from the plan, those of the other entries
 * are drawn as they are written, and TableHandlesDrawn must give exactly that number.
 */
#include "engine/dxf/writer/TablesSection.h"

#include <algorithm>
#include <string>
#include <vector>

namespace dxf::writer {

namespace {

// Remembers the handle of the table begun last, so that each entry can name it as its owner. It
// holds references only: the TagWriter and the plan must outlive it.
class TableWriter {
 public:
  TableWriter(TagWriter& out, Plan& plan) : out_(out), plan_(plan) {}

  // `entries` is written before the entries themselves and is not checked against them, so the
  // caller must work it out from the same list it then loops over. The table's own owner is
  // written as 0, for none.
  void BeginTable(const char* name, Handle handle, std::size_t entries) {
    table_ = handle;
    out_.String(0, "TABLE");
    out_.String(2, name);
    out_.HandleRef(5, handle);
    out_.HandleRef(330, 0);
    out_.String(100, "AcDbSymbolTable");
    out_.Int(70, static_cast<std::int64_t>(entries));
  }

  void EndTable() { out_.String(0, "ENDTAB"); }

  // `handleCode` is 5, but 105 for DIMSTYLE entries.
  void BeginEntry(const char* kind, const char* subclass, const std::string& name, int flags = 0,
                  int handleCode = 5, Handle handle = 0) {
    out_.String(0, kind);
    // A handle of 0 asks for a new one from the plan; any other value is written as given and
    // draws nothing. A change here also changes what TableHandlesDrawn has to count.
    out_.HandleRef(handleCode, handle != 0 ? handle : plan_.handles.New());
    out_.HandleRef(330, table_);
    out_.String(100, "AcDbSymbolTableRecord");
    out_.String(100, subclass);
    out_.String(2, name);
    // Short refuses flags outside 16 bits with a WriteError, so a layer with such flags stops the
    // writing here.
    out_.Short(70, flags);
  }

 private:
  TagWriter& out_;
  Plan& plan_;
  Handle table_ = 0;
};

void WriteViewports(TagWriter& out, TableWriter& table, const Plan& plan, const Box& extents) {
  table.BeginTable("VPORT", plan.tables.vport, 1);
  table.BeginEntry("VPORT", "AcDbViewportTableRecord", "*Active");
  // These defaults stay when the extents are empty: a view one unit high, centred on the origin.
  Vec3 center{0, 0, 0};
  double height = 1, aspect = 1;
  if (!extents.empty()) {
    // Extents from (0, 0) to (200, 50) give the centre (100, 25), w = 200 and h = 50. Half the
    // width is more than the height, so the view is 100 * 1.1 = 110 high.
    center = {(extents.lower.x + extents.upper.x) / 2, (extents.lower.y + extents.upper.y) / 2, 0};
    double w = extents.upper.x - extents.lower.x, h = extents.upper.y - extents.lower.y;
    // A margin of a tenth, and never a zero-height view for a drawing that is a line.
    height = std::max({h, w / 2, 1e-6}) * 1.1;
    // The height is above zero by now, so the division holds even for a single point. In the
    // example the aspect is 220 / 110 = 2, which shows the full width with its margin; a tall
    // drawing of 10 by 40 would give 0.25 and is raised to 1.
    aspect = std::max(w * 1.1 / height, 1.0);
  }
  out.Point2(10, 0, 0);
  out.Point2(11, 1, 1);
  out.Point2(12, center.x, center.y);
  out.Point2(13, 0, 0);
  out.Point2(14, 1, 1);
  out.Point2(15, 1, 1);
  out.Point(16, {0, 0, 1});
  out.Point(17, {0, 0, 0});
  out.Real(40, height);
  out.Real(41, aspect);
  out.Real(42, 50);
  out.Real(43, 0);
  out.Real(44, 0);
  out.Real(50, 0);
  out.Real(51, 0);
  out.Short(71, 0);
  out.Short(72, 100);
  out.Short(73, 1);
  out.Short(74, 3);
  out.Short(75, 0);
  out.Short(76, 0);
  out.Short(77, 0);
  out.Short(78, 0);
  table.EndTable();
}

void WriteLinetypes(TagWriter& out, TableWriter& table, const Plan& plan,
                    const TableContents& contents) {
  // The three built-in linetypes come first and the drawing's own follow unfiltered, so `contents`
  // must not list a built-in again. The count in TableHandlesDrawn relies on there being three.
  std::vector<std::string> names{"ByBlock", "ByLayer", "Continuous"};
  names.insert(names.end(), contents.linetypes.names().begin(), contents.linetypes.names().end());
  table.BeginTable("LTYPE", plan.tables.ltype, names.size());
  for (const std::string& name : names) {
    table.BeginEntry("LTYPE", "AcDbLinetypeTableRecord", name);
    out.String(3, name == "Continuous" ? "Solid line" : "");
    out.Short(72, 65);
    out.Short(73, 0);  // no dash elements: drawn continuous
    out.Real(40, 0);
  }
  table.EndTable();
}

void WriteLayers(TagWriter& out, TableWriter& table, const Plan& plan,
                 const TableContents& contents) {
  // Unlike the linetypes and styles, no built-in entry is added: the table holds just the layers
  // in `contents`.
  table.BeginTable("LAYER", plan.tables.layer, contents.layers.size());
  for (const Layer& layer : contents.layers) {
    table.BeginEntry("LAYER", "AcDbLayerTableRecord", layer.name, layer.flags);
    out.Short(62, layer.color);
    // The fallback can be relied on because WriteLinetypes puts "Continuous" into every file.
    out.String(6, layer.linetype.empty() ? "Continuous" : layer.linetype);
    out.Short(370, layer.lineweight);
    out.HandleRef(390, plan.objects.normalPlotStyle);
  }
  table.EndTable();
}

void WriteStyles(TagWriter& out, TableWriter& table, const Plan& plan,
                 const TableContents& contents) {
  std::vector<std::string> names{"Standard"};
  names.insert(names.end(), contents.styles.names().begin(), contents.styles.names().end());
  table.BeginTable("STYLE", plan.tables.style, names.size());
  // The model keeps no fonts; AutoCAD's own "txt" font is the one every reader maps.
  for (const std::string& name : names) {
    table.BeginEntry("STYLE", "AcDbTextStyleTableRecord", name);
    out.Real(40, 0);
    out.Real(41, 1);
    out.Real(50, 0);
    out.Short(71, 0);
    out.Real(42, 2.5);
    out.String(3, "txt");
    out.String(4, "");
  }
  table.EndTable();
}

void WriteApplications(TableWriter& table, const Plan& plan, const TableContents& contents) {
  std::vector<std::string> names{"ACAD"};
  names.insert(names.end(), contents.apps.names().begin(), contents.apps.names().end());
  table.BeginTable("APPID", plan.tables.appid, names.size());
  // An APPID entry has no tags beyond the common ones, so BeginEntry alone completes it.
  for (const std::string& name : names) table.BeginEntry("APPID", "AcDbRegAppTableRecord", name);
  table.EndTable();
}

void WriteDimensionStyles(TagWriter& out, TableWriter& table, const Plan& plan) {
  table.BeginTable("DIMSTYLE", plan.tables.dimstyle, 1);
  // This table has a subclass marker and a count of its own, which belong to the table header and
  // so must come before the first entry.
  out.String(100, "AcDbDimStyleTable");
  out.Int(71, 1);
  table.BeginEntry("DIMSTYLE", "AcDbDimStyleTableRecord", "Standard", 0, 105);
  table.EndTable();
}

void WriteBlockRecords(TagWriter& out, TableWriter& table, const Plan& plan,
                       const Drawing& drawing) {
  // The two added are the model and paper space records, which are not in drawing.blocks.
  table.BeginTable("BLOCK_RECORD", plan.tables.blockRecord, drawing.blocks.size() + 2);
  // Passes on a handle the plan already holds, so that other parts of the file can refer to the
  // same record. It must not be 0, or BeginEntry would draw a new one that TableHandlesDrawn does
  // not count.
  auto record = [&](const std::string& name, Handle handle, Handle layout) {
    table.BeginEntry("BLOCK_RECORD", "AcDbBlockTableRecord", name, 0, 5, handle);
    out.HandleRef(340, layout);
    out.Short(280, 1);  // explodable
    out.Short(281, 0);  // may be scaled non-uniformly
  };
  // The 70 of a block record (written 0) is the block's own units, which the model
  // does not keep: unitless, so it takes the drawing's.
  record("*Model_Space", plan.modelSpace.record, plan.objects.modelLayout);
  record("*Paper_Space", plan.paperSpace.record, plan.objects.paperLayout);
  // plan.blocks runs parallel to drawing.blocks, index for index. A layout of 0 marks a block that
  // belongs to no layout.
  for (std::size_t i = 0; i < drawing.blocks.size(); ++i)
    record(drawing.blocks[i].name, plan.blocks[i].record, 0);
  table.EndTable();
}

}  // namespace

std::size_t TableHandlesDrawn(const TableContents& contents) {
  // Each constant stands for entries the Write functions add by themselves; adding a built-in
  // there means raising its constant here.
  constexpr std::size_t kActiveViewport = 1, kBuiltInLinetypes = 3, kStandardStyle = 1,
                        kAcadApplication = 1, kStandardDimensionStyle = 1;
  // With 2 linetypes, 3 layers, 1 style and no applications of the drawing's own this is 1 + 3 + 2
  // + 3 + 1 + 1 + 1 + 0 + 1 = 13.
  return kActiveViewport + kBuiltInLinetypes + contents.linetypes.names().size() +
         contents.layers.size() + kStandardStyle + contents.styles.names().size() +
         kAcadApplication + contents.apps.names().size() + kStandardDimensionStyle;
}

// The plan is not const because entries draw handles from it, and they do so even when `out` only
// checks.
void WriteTablesSection(TagWriter& out, Plan& plan, const Drawing& drawing,
                        const TableContents& contents, const Box& extents) {
  out.String(0, "SECTION");
  out.String(2, "TABLES");
  TableWriter table(out, plan);
  WriteViewports(out, table, plan, extents);
  WriteLinetypes(out, table, plan, contents);
  WriteLayers(out, table, plan, contents);
  WriteStyles(out, table, plan, contents);
  // VIEW and UCS are written with no entries, so they draw no handles.
  table.BeginTable("VIEW", plan.tables.view, 0);
  table.EndTable();
  table.BeginTable("UCS", plan.tables.ucs, 0);
  table.EndTable();
  WriteApplications(table, plan, contents);
  WriteDimensionStyles(out, table, plan);
  WriteBlockRecords(out, table, plan, drawing);
  out.String(0, "ENDSEC");
}

}  // namespace dxf::writer
