/*
 * Links an entity's kind name to the function that reads it, through a fixed table searched from
 * the top; a kind without an entry gives a null pointer, which the caller has to test before
 * calling.
 */
#include "engine/dxf/reader/EntityReaders.h"

#include <array>
#include <utility>

namespace dxf::reader {

EntityReader FindEntityReader(std::string_view kind) {
  static constexpr std::array<std::pair<std::string_view, EntityReader>, 15> kReaders{{
      {"LINE", ReadLineEntity},
      {"POINT", ReadPointEntity},
      {"CIRCLE", ReadCircleEntity},
      {"ARC", ReadArcEntity},
      {"ELLIPSE", ReadEllipseEntity},
      {"SOLID", ReadSolidEntity},
      {"TRACE", ReadTraceEntity},
      {"SPLINE", ReadSplineEntity},
      {"TEXT", ReadTextEntity},
      {"ATTDEF", ReadAttdefEntity},
      {"MTEXT", ReadMTextEntity},
      {"LWPOLYLINE", ReadLwPolylineEntity},
      {"POLYLINE", ReadPolylineEntity},
      {"HATCH", ReadHatchEntity},
      {"INSERT", ReadInsertEntity},
  }};
  // The match is exact: "LINE" is found, "Line" is not.
  for (const auto& [name, reader] : kReaders)
    if (name == kind) return reader;
  return nullptr;
}

}  // namespace dxf::reader
