/*
 * Writes the HEADER section as a run of variables, each a name in group 9 followed by its value
 * under the code that suits its type. The values come from the drawing, from the extents box and
 * from the handle seed, which the caller must have ready beforehand.
 */
#include "engine/dxf/writer/HeaderSection.h"

#include <string>

#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/TextValues.h"
#include "engine/dxf/writer/Traversal.h"

namespace dxf::writer {

namespace {

void Variable(TagWriter& out, const char* name) { out.String(9, name); }

}  // namespace

void WriteHeaderSection(TagWriter& out, const Drawing& drawing, const Box& extents,
                        Handle handseed) {
  out.String(0, "SECTION");
  out.String(2, "HEADER");
  Variable(out, "$ACADVER");
  out.String(1, "AC1027");
  // Text is UTF-8 from R2007 on; the code page only matters to old readers.
  Variable(out, "$DWGCODEPAGE");
  out.String(3, "ANSI_1252");
  Variable(out, "$INSBASE");
  out.Point(10, drawing.insBase);
  Variable(out, "$EXTMIN");
  // An empty box holds infinities, which must not reach the file; $EXTMIN then gets 1e20 and
  // $EXTMAX below gets -1e20.
  out.Point(10, extents.empty() ? Vec3{kNoExtents, kNoExtents, kNoExtents} : extents.lower);
  Variable(out, "$EXTMAX");
  out.Point(10, extents.empty() ? Vec3{-kNoExtents, -kNoExtents, -kNoExtents} : extents.upper);
  Variable(out, "$INSUNITS");
  out.Short(70, drawing.insUnits);
  Variable(out, "$HANDSEED");
  // Must lie above the handles used in the file, since new objects are numbered from here.
  out.HandleRef(5, handseed);
  Variable(out, "$LASTSAVEDBY");
  out.String(1, "limner");
  for (std::size_t i = 0; i < drawing.customProperties.size(); ++i) {
    InPlace([&] { return "custom property " + std::to_string(i + 1); },
            [&] {
              // A reader pairs each tag with the value right after it, so both are always written,
              // even for an empty value; an empty tag is refused.
              const auto& [tag, value] = drawing.customProperties[i];
              if (tag.empty()) throw WriteError("the property has no name");
              Variable(out, "$CUSTOMPROPERTYTAG");
              out.String(1, EscapeUnicodeSequences(SingleLine(tag)));
              Variable(out, "$CUSTOMPROPERTY");
              out.String(1, EscapeUnicodeSequences(SingleLine(value)));
            });
  }
  out.String(0, "ENDSEC");
}

}  // namespace dxf::writer
