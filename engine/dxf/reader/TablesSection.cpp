/*
 * Reads layers and linetype names into the drawing and skips the entries of other tables. Each
 * record reader stops on the next code 0 tag and leaves it current for the loop that called it.
 */
#include "engine/dxf/reader/EntityTags.h"
#include "engine/dxf/reader/Sections.h"

namespace dxf::reader {

namespace {

void ReadLayer(ReadContext& ctx) {
  Layer layer;
  // The first Advance leaves the record's own code 0 tag, which would otherwise end the loop at
  // once.
  for (ctx.Advance(); ctx.code() != 0; ctx.Advance()) {
    switch (ctx.code()) {
      case 2:
        layer.name = ctx.Text();
        break;
      case 62:
        layer.color = ctx.tags.Int();
        break;
      case 6:
        layer.linetype = ctx.Text();
        break;
      case 70:
        layer.flags = ctx.tags.Int();
        break;
      case 370:
        layer.lineweight = ctx.tags.Int();
        break;
      default:
        break;
    }
  }
  ctx.drawing.layers.push_back(std::move(layer));
}

void ReadLinetype(ReadContext& ctx) {
  std::string name;
  for (ctx.Advance(); ctx.code() != 0; ctx.Advance())
    if (ctx.code() == 2) name = ctx.Text();
  ctx.drawing.linetypes.push_back(std::move(name));
}

// From (0, TABLE) to its (0, ENDTAB), which is left current.
void ReadTable(ReadContext& ctx) {
  std::string table;
  // Stops at the first entry or at ENDTAB, so a 2 inside an entry cannot be mistaken for the
  // table's name.
  for (ctx.Advance(); ctx.code() != 0; ctx.Advance())
    if (ctx.code() == 2 && table.empty()) table = ctx.tags.Text();
  ctx.Open("the " + table + " table", "ENDTAB");
  while (!ctx.IsMarker("ENDTAB")) {
    if (ctx.IsMarker("SECTION") || ctx.IsMarker("ENDSEC") || ctx.IsMarker("EOF") ||
        ctx.IsMarker("TABLE"))
      ctx.FailUnclosed();
    if (table == "LAYER" && ctx.IsMarker("LAYER")) {
      ReadLayer(ctx);
    } else if (table == "LTYPE" && ctx.IsMarker("LTYPE")) {
      ReadLinetype(ctx);
    } else {
      SkipObject(ctx);
    }
  }
}

}  // namespace

void ReadTablesSection(ReadContext& ctx) {
  SkipObject(ctx);
  while (!ctx.IsMarker("ENDSEC")) {
    if (ctx.IsMarker("SECTION") || ctx.IsMarker("EOF")) ctx.FailUnclosed();
    if (ctx.IsMarker("TABLE")) {
      ReadTable(ctx);
      // ReadTable left its table named as the open construct; without this, a later failure would
      // blame a table that was closed.
      ctx.Open("the TABLES section", "ENDSEC");
    }
    // Runs after a table too, to move off the ENDTAB that ReadTable left current.
    SkipObject(ctx);
  }
}

}  // namespace dxf::reader
