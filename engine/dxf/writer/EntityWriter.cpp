/*
 * Turns one model entity into its sequence of DXF tags. Write leads the way: Begin emits the
 * common head, Visit picks the Body overload for the kind, XDATA follows, and an INSERT with
 * attributes then goes through Attributes, which reuses Begin and the text helpers for each
 * ATTRIB. Tags are handed to the TagWriter in call order, so moving a statement moves its group in
 * the output. A check that throws inside a body does so after the head has been handed over.
 * HandlesDrawn foretells how many handles Attributes takes from the shared allocator, so the two
 * must change together.
 */
#include "engine/dxf/writer/EntityWriter.h"

#include <algorithm>
#include <string>

#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/HatchWriter.h"
#include "engine/dxf/writer/SplineCheck.h"
#include "engine/dxf/writer/TextValues.h"
#include "engine/dxf/writer/Traversal.h"
#include "engine/dxf/writer/XDataWriter.h"

namespace dxf::writer {

namespace {

// The value a reader assumes when group 210 is absent; Extrusion leaves the group out only on an
// exact match.
constexpr Vec3 kDefaultExtrusion{0, 0, 1};

// The fit tolerances AutoCAD writes for splines of its own.
constexpr double kSplineTolerance = 1e-10;

// The error text in the ellipse body spells this bound out, so change both together.
constexpr double kMinEllipseRatio = 1e-6;

}  // namespace

void EntityWriter::Write(const EntityCommon& common, const EntityData& data, const XDataList& xdata,
                         Handle handle, Handle owner, const std::vector<Handle>& reactors) {
  const Vec3& z = common.extrusion;
  // Tested before Begin, so this fault leaves no started entity behind. The vector need not have
  // unit length; it is written as given.
  if (z.x == 0 && z.y == 0 && z.z == 0) throw WriteError("extrusion (0, 0, 0) has no direction");
  Begin(KindName(data), handle, owner, reactors, common);
  dxf::Visit([&](const auto& e) { Body(e, common); }, data);
  WriteXData(out_, xdata);
  // Each ATTRIB opens a record of its own with group 0, so the INSERT's tags, XDATA included, must
  // be complete by now.
  if (const auto* insert = GetIf<Insert>(&data); insert && !insert->attributes.empty())
    Attributes(*insert, handle, common);
}

std::size_t EntityWriter::HandlesDrawn(const Entity& entity) {
  const auto* insert = GetIf<Insert>(&entity.data);
  return insert ? HandlesDrawn(*insert) : 0;
}

// Three attributes draw 4 handles: one per ATTRIB and one for the SEQEND. Without attributes no
// SEQEND is written, hence 0 and not 1. The INSERT's own handle is passed to Write and is not
// counted.
std::size_t EntityWriter::HandlesDrawn(const Insert& insert) {
  return insert.attributes.empty() ? 0 : insert.attributes.size() + 1;
}

void EntityWriter::Begin(const char* kind, Handle handle, Handle owner,
                         const std::vector<Handle>& reactors, const EntityCommon& common) {
  out_.String(0, kind);
  out_.HandleRef(5, handle);
  // Reactors and the owner share group 330; the 102 brackets are what tells a reader which is
  // which, so the owner has to stay outside them.
  if (!reactors.empty()) {
    out_.String(102, "{ACAD_REACTORS");
    for (Handle reactor : reactors) out_.HandleRef(330, reactor);
    out_.String(102, "}");
  }
  out_.HandleRef(330, owner);
  out_.String(100, "AcDbEntity");
  out_.String(8, common.layer);
  if (!common.linetype.empty()) out_.String(6, common.linetype);
  // 256 here and -1 for the lineweight mean "by layer", which readers assume when the group is
  // missing.
  if (common.color != 256) out_.Short(62, common.color);
  // Tested for presence and not for its value, so a true colour of 0 (black) is still written.
  if (common.trueColor) out_.Int(420, *common.trueColor);
  if (common.lineweight != -1) out_.Short(370, common.lineweight);
}

void EntityWriter::Extrusion(const EntityCommon& common) {
  if (common.extrusion != kDefaultExtrusion) out_.Point(210, common.extrusion);
}

void EntityWriter::Body(const Line& e, const EntityCommon& common) {
  out_.String(100, "AcDbLine");
  out_.Point(10, e.start);
  out_.Point(11, e.end);
  Extrusion(common);
}

void EntityWriter::Body(const Point& e, const EntityCommon& common) {
  out_.String(100, "AcDbPoint");
  out_.Point(10, e.position);
  Extrusion(common);
}

void EntityWriter::TextGroups(const Text& text, const EntityCommon& common) {
  out_.String(100, "AcDbText");
  out_.Point(10, text.insert);
  out_.Real(40, text.height);
  out_.String(1, TextValue(text.text));
  if (text.rotation != 0) out_.Real(50, text.rotation);
  if (text.widthFactor != 1) out_.Real(41, text.widthFactor);
  if (text.oblique != 0) out_.Real(51, text.oblique);
  if (!text.style.empty()) out_.String(7, text.style);
  // Only the horizontal justification is written here. The vertical one is left to the callers,
  // since TEXT stores it in group 73 but ATTRIB and ATTDEF in 74.
  if (text.halign != 0) out_.Short(72, text.halign);
  // A justified text is placed by its alignment point; without one, readers would
  // take (0, 0), so the insertion point stands in.
  if (text.align || text.halign != 0 || text.valign != 0)
    out_.Point(11, text.align.value_or(text.insert));
  Extrusion(common);
}

void EntityWriter::AttributeGroups(const Text& text, bool definition) {
  if (text.tag.empty()) throw WriteError("attribute has no tag");
  out_.String(100, definition ? "AcDbAttributeDefinition" : "AcDbAttribute");
  out_.Short(280, 0);
  if (definition) out_.String(3, "");
  out_.String(2, SingleLine(text.tag));
  out_.Short(70, text.invisible ? 1 : 0);
  if (text.valign != 0) out_.Short(74, text.valign);
}

void EntityWriter::Body(const Text& e, const EntityCommon& common) {
  TextGroups(e, common);
  if (e.isAttributeDefinition) {
    AttributeGroups(e, true);
    return;
  }
  // A plain TEXT carries this marker twice: the vertical justification belongs to the second
  // section, so group 73 cannot move up into TextGroups. The marker is written even when no 73
  // follows.
  out_.String(100, "AcDbText");
  if (e.valign != 0) out_.Short(73, e.valign);
}

void EntityWriter::Body(const MText& e, const EntityCommon& common) {
  out_.String(100, "AcDbMText");
  out_.Point(10, e.insert);
  out_.Real(40, e.height);
  if (e.referenceWidth != 0) out_.Real(41, e.referenceWidth);
  out_.Short(71, e.attachment);
  out_.Short(72, e.drawingDirection);
  // Group 1 holds the last chunk and group 3 those before it: three chunks give 3, 3, 1. back()
  // needs at least one chunk, so this relies on MTextChunks returning one even for an empty text.
  std::vector<std::string> chunks = MTextChunks(e.rawText);
  for (std::size_t i = 0; i + 1 < chunks.size(); ++i) out_.String(3, chunks[i]);
  out_.String(1, chunks.back());
  if (!e.style.empty()) out_.String(7, e.style);
  Extrusion(common);
  // Direction vector and rotation state the same thing, so only one is written; the vector wins
  // when both are set.
  if (e.xDirection) {
    out_.Point(11, *e.xDirection);
  } else if (e.rotation != 0) {
    out_.Real(50, e.rotation);
  }
  if (e.lineSpacingFactor != 1) {
    // The spacing style (1: at least) goes with the factor; both are left out for normal spacing.
    out_.Short(73, 1);
    out_.Real(44, e.lineSpacingFactor);
  }
}

void EntityWriter::Body(const Arc& e, const EntityCommon& common) {
  out_.String(100, "AcDbCircle");
  out_.Point(10, e.center);
  out_.Real(40, e.radius);
  // The extrusion belongs to the circle section, so it has to come before the AcDbArc marker.
  Extrusion(common);
  out_.String(100, "AcDbArc");
  out_.Real(50, e.startAngle);
  out_.Real(51, e.endAngle);
}

void EntityWriter::Body(const Circle& e, const EntityCommon& common) {
  out_.String(100, "AcDbCircle");
  out_.Point(10, e.center);
  out_.Real(40, e.radius);
  Extrusion(common);
}

void EntityWriter::Body(const Ellipse& e, const EntityCommon& common) {
  if (e.majorAxis == Vec3{}) throw WriteError("ellipse has no major axis");
  // Written as a negated range so that NaN is refused too; testing for below or above the bounds
  // would let it through.
  if (!(e.ratio >= kMinEllipseRatio && e.ratio <= 1))
    throw WriteError("ellipse ratio " + NumberText(e.ratio) + " is not between 1e-6 and 1");
  out_.String(100, "AcDbEllipse");
  out_.Point(10, e.center);
  out_.Point(11, e.majorAxis);
  Extrusion(common);
  out_.Real(40, e.ratio);
  // These parameters are in radians, unlike the degrees of an arc's angles.
  out_.Real(41, e.startParam);
  out_.Real(42, e.endParam);
}

void EntityWriter::Body(const Polyline& e, const EntityCommon& common) {
  if (e.vertices.empty()) throw WriteError("polyline has no vertices");
  // Constant width (43) and vertex widths (40, 41) are alternatives: a single vertex with a width
  // drops the constant one for the whole polyline.
  bool widths = std::any_of(e.vertices.begin(), e.vertices.end(),
                            [](const Vertex& v) { return v.startWidth != 0 || v.endWidth != 0; });
  out_.String(100, "AcDbPolyline");
  out_.Int(90, static_cast<std::int64_t>(e.vertices.size()));
  out_.Short(70, e.closed ? 1 : 0);
  if (!widths && e.constantWidth != 0) out_.Real(43, e.constantWidth);
  if (e.elevation != 0) out_.Real(38, e.elevation);
  for (const Vertex& v : e.vertices) {
    // Group 10 starts a new vertex for the reader, so widths and bulge must follow their own
    // point. The points are 2D; their height is the elevation in group 38.
    out_.Point2(10, v.x, v.y);
    // Either width being set writes both, so a taper from 2 to 0 gives 40 = 2 and 41 = 0.
    if (v.startWidth != 0 || v.endWidth != 0) {
      out_.Real(40, v.startWidth);
      out_.Real(41, v.endWidth);
    }
    if (v.bulge != 0) out_.Real(42, v.bulge);
  }
  Extrusion(common);
}

void EntityWriter::Body(const Spline& e, const EntityCommon& common) {
  CheckSpline(e, false);
  const bool byControlPoints = !e.controlPoints.empty();
  int flags = e.flags;
  // The rational bit follows from the weights, so the model need not set it: flags 8 with weights
  // become 12.
  if (byControlPoints && !e.weights.empty()) flags |= 4;  // rational
  out_.String(100, "AcDbSpline");
  Extrusion(common);
  out_.Short(70, flags);
  out_.Short(71, e.degree);
  // Without control points the knots are not written below, so their count must be 0 even if the
  // model holds some. Fit points are counted and written in either case.
  out_.Int(72, byControlPoints ? static_cast<std::int64_t>(e.knots.size()) : 0);
  out_.Int(73, static_cast<std::int64_t>(e.controlPoints.size()));
  out_.Int(74, static_cast<std::int64_t>(e.fitPoints.size()));
  out_.Real(42, kSplineTolerance);
  out_.Real(43, kSplineTolerance);
  if (!e.fitPoints.empty()) out_.Real(44, kSplineTolerance);
  if (byControlPoints) {
    for (double knot : e.knots) out_.Real(40, knot);
    for (double weight : e.weights) out_.Real(41, weight);
    for (const Vec3& p : e.controlPoints) out_.Point(10, p);
  }
  for (const Vec3& p : e.fitPoints) out_.Point(11, p);
}

void EntityWriter::Body(const Solid& e, const EntityCommon& common) {
  out_.String(100, "AcDbTrace");
  // The corners take groups 10 to 13 in stored order, without reordering.
  for (int i = 0; i < 4; ++i) out_.Point(10 + i, e.corners[i]);
  Extrusion(common);
}

void EntityWriter::Body(const Hatch& e, const EntityCommon& common) {
  WriteHatchBody(out_, e, common.extrusion);
}

void EntityWriter::Body(const Insert& e, const EntityCommon& common) {
  // More than one column or row is enough: 1 by 3 is already an array.
  const bool array = e.columns > 1 || e.rows > 1;
  out_.String(100, array ? "AcDbMInsertBlock" : "AcDbBlockReference");
  // Tells the reader that ATTRIBs follow up to a SEQEND, so this condition must match the one in
  // Write that calls Attributes.
  if (!e.attributes.empty()) out_.Short(66, 1);
  out_.String(2, e.block);
  out_.Point(10, e.insert);
  if (e.scale.x != 1) out_.Real(41, e.scale.x);
  if (e.scale.y != 1) out_.Real(42, e.scale.y);
  if (e.scale.z != 1) out_.Real(43, e.scale.z);
  if (e.rotation != 0) out_.Real(50, e.rotation);
  if (e.columns != 1) out_.Short(70, e.columns);
  if (e.rows != 1) out_.Short(71, e.rows);
  if (e.columnSpacing != 0) out_.Real(44, e.columnSpacing);
  if (e.rowSpacing != 0) out_.Real(45, e.rowSpacing);
  Extrusion(common);
}

// The ATTRIBs have no properties of their own in the model; they take the INSERT's
// layer, colour, linetype and extrusion, as AutoCAD gives them when it inserts.
void EntityWriter::Attributes(const Insert& insert, Handle insertHandle,
                              const EntityCommon& common) {
  EntityCommon shared = common;
  shared.xdata.clear();
  for (std::size_t i = 0; i < insert.attributes.size(); ++i) {
    InPlace([&] { return "attribute " + std::to_string(i + 1); },
            [&] {
              const Text& attribute = insert.attributes[i];
              // The owner is the INSERT and not the block record. The reactor list stays empty
              // even if groups hold the INSERT, as they refer to the INSERT itself.
              Begin("ATTRIB", handles_.New(), insertHandle, {}, shared);
              TextGroups(attribute, shared);
              AttributeGroups(attribute, false);
            });
  }
  // Ends the attribute list. It is written by hand because Begin would add colour, linetype and
  // the other common properties; only the layer is kept. Its handle is the extra one in
  // HandlesDrawn.
  out_.String(0, "SEQEND");
  out_.HandleRef(5, handles_.New());
  out_.HandleRef(330, insertHandle);
  out_.String(100, "AcDbEntity");
  out_.String(8, common.layer);
}

}  // namespace dxf::writer
