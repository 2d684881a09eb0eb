/*
 * Reads the header variables the model keeps and sets up the text decoder from them. ReadVariables
 * runs to the ENDSEC and then calls FinishHeader, as version and code page are certain only there.
 * Custom properties are therefore stored as raw bytes and turned into text later by
 * DecodeCustomProperties. The state lives in ctx.header, so ContinueHeaderSection can carry on
 * where the first pass stopped.
 */
#include <string>
#include <vector>

#include "engine/dxf/reader/Sections.h"

namespace dxf::reader {

namespace {

// The result is a view into the same characters, valid only as long as they are.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

namespace {

void FinishHeader(ReadContext& ctx) {
  Drawing& drawing = ctx.drawing;
  // A drawing without $ACADVER is an R12 one: later versions cannot do without it.
  if (!ctx.header.versionGiven) drawing.version = "AC1009";
  // Configure comes first in the condition, so the decoder is set up again on a second pass even
  // when the warning has already been given.
  if (!ctx.decoder.Configure(drawing.version, drawing.codepage) && !ctx.header.codepageWarned) {
    ctx.header.codepageWarned = true;
    drawing.warnings.push_back(ctx.header.codepagePlace + ": unknown code page " +
                               drawing.codepage + "; text is read as ANSI_1252");
  }
}

// From the current tag to the ENDSEC.
void ReadVariables(ReadContext& ctx) {
  Drawing& drawing = ctx.drawing;
  HeaderRecord& header = ctx.header;
  std::string variable;
  for (; ctx.code() != 0; ctx.Advance()) {
    if (ctx.code() == 9) {
      // The name stays in force for all values up to the next 9, as $INSBASE needs for its 10, 20
      // and 30.
      variable = ctx.tags.Text();
      continue;
    }
    int c = ctx.code();
    if (variable == "$ACADVER" && c == 1) {
      drawing.version = Trimmed(ctx.tags.Text());
      header.versionGiven = true;
    } else if (variable == "$DWGCODEPAGE" && c == 3) {
      drawing.codepage = Trimmed(ctx.tags.Text());
      // Kept because the warning about an unknown code page is raised only at the end of the
      // section.
      header.codepagePlace = ctx.tags.PlaceOfTag();
    } else if (variable == "$INSUNITS" && c == 70) {
      drawing.insUnits = ctx.tags.Int();
    } else if (variable == "$INSBASE") {
      if (c == 10) drawing.insBase.x = ctx.tags.Real();
      if (c == 20) drawing.insBase.y = ctx.tags.Real();
      if (c == 30) drawing.insBase.z = ctx.tags.Real();
    } else if (variable == "$CUSTOMPROPERTYTAG" && c == 1) {
      header.rawProperties.emplace_back(std::string(ctx.tags.Text()), std::string());
      header.propertyAwaitsValue = true;
    } else if (variable == "$CUSTOMPROPERTY" && c == 1) {
      // A value without its tag is kept with an empty tag rather than dropped.
      if (!header.propertyAwaitsValue) header.rawProperties.emplace_back();
      // There is always a last entry here: either the tag's own or the empty one just added.
      header.rawProperties.back().second = ctx.tags.Text();
      header.propertyAwaitsValue = false;
    }
  }
  // The loop stops at any code 0, so a marker other than ENDSEC means the section was never
  // closed.
  if (!ctx.IsMarker("ENDSEC")) ctx.FailUnclosed();
  FinishHeader(ctx);
}

}  // namespace

void ReadHeaderSection(ReadContext& ctx) {
  ctx.Advance();
  ReadVariables(ctx);
}

// Needs the decoder configured, so it has to follow the header pass. It appends and leaves the raw
// list in place; a second call would add every property twice.
void DecodeCustomProperties(ReadContext& ctx) {
  for (auto& [tag, value] : ctx.header.rawProperties)
    ctx.drawing.customProperties.emplace_back(ctx.decoder.Decode(tag), ctx.decoder.Decode(value));
}

// The current tag is already a variable's, so unlike ReadHeaderSection this does not advance
// first.
void ContinueHeaderSection(ReadContext& ctx) {
  ctx.Warn("header variables after the ENDSEC of the HEADER section; read as part of it");
  ReadVariables(ctx);
}

}  // namespace dxf::reader
