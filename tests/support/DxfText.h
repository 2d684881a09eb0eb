#pragma once

// Small builders for DXF drawings written inline in tests.

#include <string>
#include <utility>
#include <vector>

#include "engine/dxf/DxfReader.h"

namespace test_support {

using Tags = std::vector<std::pair<int, std::string>>;

inline Tags operator+(Tags a, const Tags& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Text DXF, one line per group code and per value.
inline std::string AsciiDxf(const Tags& tags, const std::string& eol = "\n") {
  std::string out;
  for (const auto& [code, value] : tags) out += std::to_string(code) + eol + value + eol;
  return out;
}

inline Tags Section(const std::string& name, const Tags& content) {
  return Tags{{0, "SECTION"}, {2, name}} + content + Tags{{0, "ENDSEC"}};
}

inline Tags Header(const std::string& version, const std::string& codepage) {
  Tags variables{{9, "$ACADVER"}, {1, version}};
  if (!codepage.empty()) variables = variables + Tags{{9, "$DWGCODEPAGE"}, {3, codepage}};
  return Section("HEADER", variables);
}

// A whole drawing: a header, the given sections and EOF.
inline Tags WholeDrawing(const Tags& sections, const std::string& version = "AC1015",
                         const std::string& codepage = "ANSI_1252") {
  return Header(version, codepage) + sections + Tags{{0, "EOF"}};
}

inline dxf::Drawing ReadTags(const Tags& tags) {
  return dxf::ReadBuffer(AsciiDxf(tags), "test.dxf");
}

// A drawing whose ENTITIES section holds `entities`.
inline dxf::Drawing ReadEntities(const Tags& entities, const std::string& version = "AC1015",
                                 const std::string& codepage = "ANSI_1252") {
  return ReadTags(WholeDrawing(Section("ENTITIES", entities), version, codepage));
}

}  // namespace test_support
