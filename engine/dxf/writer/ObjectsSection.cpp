/*
 * Writes the CLASSES section and the OBJECTS section. WriteObjectsSection goes from the root
 * dictionary down: groups, layouts and plot styles, then the layouts and groups those dictionaries
 * list. The handles come from the Plan, so a dictionary can name an object that is written only
 * later. Names and handles of groups are matched by index, which ties GroupNames, plan.groups and
 * drawing.groups to one order.
 */
#include "engine/dxf/writer/ObjectsSection.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/dxf/writer/Names.h"
#include "engine/dxf/writer/TextValues.h"

namespace dxf::writer {

namespace {

using Entries = std::vector<std::pair<std::string, Handle>>;

// Leaves the object open, as DXF ends an object only at the next group 0. A caller can thus append
// a further subclass, as is done for the plot style dictionary.
void Dictionary(TagWriter& out, const char* kind, Handle handle, Handle owner,
                const Entries& entries) {
  out.String(0, kind);
  out.HandleRef(5, handle);
  out.HandleRef(330, owner);
  out.String(100, "AcDbDictionary");
  out.Short(281, 1);  // cloning keeps existing entries
  for (const auto& [key, value] : entries) {
    out.String(3, key);
    out.HandleRef(350, value);
  }
}

// Names of unnamed groups: "*A" and a number, as AutoCAD gives them, avoiding the
// names the drawing uses itself.
std::vector<std::string> GroupNames(const Drawing& drawing) {
  // All given names are gathered before the first one is made up, so an unnamed group also avoids
  // a name that appears after it: the names "", "*A1", "" become "*A2", "*A1", "*A3".
  NameSet used;
  for (const Group& group : drawing.groups)
    if (!group.name.empty()) used.Add(group.name);
  std::vector<std::string> names;
  int next = 1;
  for (const Group& group : drawing.groups) {
    if (!group.name.empty()) {
      names.push_back(SingleLine(group.name));
      continue;
    }
    std::string name;
    // The counter runs on across groups, so two made-up names cannot coincide.
    do name = "*A" + std::to_string(next++);
    while (used.Contains(name));
    names.push_back(name);
  }
  return names;
}

// The ACAD_GROUP dictionary is both owner and reactor of the group. Members are indexes of model
// space entities; plan.Entity merely adds them to the first handle, and MakePlan has already
// stopped an index out of range through at().
void WriteGroup(TagWriter& out, const Plan& plan, const Group& group, Handle handle) {
  out.String(0, "GROUP");
  out.HandleRef(5, handle);
  out.String(102, "{ACAD_REACTORS");
  out.HandleRef(330, plan.objects.groups);
  out.String(102, "}");
  out.HandleRef(330, plan.objects.groups);
  out.String(100, "AcDbGroup");
  out.String(300, SingleLine(group.description));
  // Taken from the model's name, not from the one GroupNames made up, so an unnamed group stays
  // marked as unnamed although its dictionary key is "*A1".
  out.Short(70, group.name.empty() ? 1 : 0);
  out.Short(71, group.selectable ? 1 : 0);
  for (std::size_t member : group.members) out.HandleRef(340, plan.Entity(member));
}

// Both layouts share the same fixed plot settings; `model` decides the 70 of the plot settings,
// the 71 of the layout and whether the extents are used.
void WriteLayout(TagWriter& out, const Plan& plan, Handle handle, const char* name, bool model,
                 Handle blockRecord, const Box& extents) {
  out.String(0, "LAYOUT");
  out.HandleRef(5, handle);
  out.HandleRef(330, plan.objects.layouts);
  out.String(100, "AcDbPlotSettings");
  out.String(1, "");
  out.String(2, "none_device");
  out.String(4, "");
  out.String(6, "");
  for (int code = 40; code <= 49; ++code) out.Real(code, 0);
  out.Real(140, 0);
  out.Real(141, 0);
  out.Real(142, 1);
  out.Real(143, 1);
  out.Short(70, model ? 1024 : 0);
  out.Short(72, 1);  // millimetres
  out.Short(73, 0);
  out.Short(74, 5);  // plot the layout
  out.String(7, "");
  out.Short(75, 16);
  out.Short(76, 0);
  out.Short(77, 2);
  out.Short(78, 300);
  out.Real(147, 1);
  out.Real(148, 0);
  out.Real(149, 0);
  // From this marker on, codes such as 1, 70 and 76 are read as layout fields instead of plot
  // settings, so nothing may move across it.
  out.String(100, "AcDbLayout");
  out.String(1, name);
  out.Short(70, 1);
  out.Short(71, model ? 0 : 1);
  out.Point2(10, 0, 0);
  out.Point2(11, 420, 297);
  out.Point(12, {0, 0, 0});
  // The box covers model space only, so the paper layout gets the "no extents" values, as does the
  // model layout of a drawing without geometry.
  bool known = model && !extents.empty();
  out.Point(14, known ? extents.lower : Vec3{kNoExtents, kNoExtents, kNoExtents});
  out.Point(15, known ? extents.upper : Vec3{-kNoExtents, -kNoExtents, -kNoExtents});
  out.Real(146, 0);
  out.Point(13, {0, 0, 0});
  out.Point(16, {1, 0, 0});
  out.Point(17, {0, 1, 0});
  out.Short(76, 1);
  // The second 330 of the object: the first names the owning dictionary, this one the block record
  // whose contents the layout shows.
  out.HandleRef(330, blockRecord);
}

}  // namespace

void WriteClassesSection(TagWriter& out) {
  out.String(0, "SECTION");
  out.String(2, "CLASSES");
  // The first name of each pair must equal the group 0 type of the objects in the OBJECTS section,
  // the second is the C++ class.
  const std::pair<const char*, const char*> classes[] = {
      {"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault"},
      {"ACDBPLACEHOLDER", "AcDbPlaceHolder"},
      {"LAYOUT", "AcDbLayout"},
  };
  for (const auto& [name, cppName] : classes) {
    out.String(0, "CLASS");
    out.String(1, name);
    out.String(2, cppName);
    out.String(3, "ObjectDBX Classes");
    out.Int(90, 0);
    out.Int(91, 0);
    out.Short(280, 0);
    out.Short(281, 0);
  }
  out.String(0, "ENDSEC");
}

void WriteObjectsSection(TagWriter& out, const Plan& plan, const Drawing& drawing,
                         const Box& extents) {
  const auto& o = plan.objects;
  out.String(0, "SECTION");
  out.String(2, "OBJECTS");
  // The root dictionary has to be the first object of the section; its owner is 0 because nothing
  // holds it.
  Dictionary(
      out, "DICTIONARY", o.root, 0,
      {{"ACAD_GROUP", o.groups}, {"ACAD_LAYOUT", o.layouts}, {"ACAD_PLOTSTYLENAME", o.plotStyles}});

  std::vector<std::string> names = GroupNames(drawing);
  Entries groups;
  for (std::size_t i = 0; i < names.size(); ++i) groups.emplace_back(names[i], plan.groups[i]);
  Dictionary(out, "DICTIONARY", o.groups, o.root, groups);

  Dictionary(out, "DICTIONARY", o.layouts, o.root,
             {{"Model", o.modelLayout}, {"Layout1", o.paperLayout}});

  // The next two tags still belong to this dictionary and must come before another group 0; they
  // name the entry used when a key is not found.
  Dictionary(out, "ACDBDICTIONARYWDFLT", o.plotStyles, o.root, {{"Normal", o.normalPlotStyle}});
  out.String(100, "AcDbDictionaryWithDefault");
  out.HandleRef(340, o.normalPlotStyle);
  out.String(0, "ACDBPLACEHOLDER");
  out.HandleRef(5, o.normalPlotStyle);
  out.HandleRef(330, o.plotStyles);

  WriteLayout(out, plan, o.modelLayout, "Model", true, plan.modelSpace.record, extents);
  WriteLayout(out, plan, o.paperLayout, "Layout1", false, plan.paperSpace.record, extents);
  for (std::size_t i = 0; i < drawing.groups.size(); ++i)
    WriteGroup(out, plan, drawing.groups[i], plan.groups[i]);
  out.String(0, "ENDSEC");
}

}  // namespace dxf::writer
