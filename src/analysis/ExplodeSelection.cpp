#include "analysis/LayerNames.h"
#include "analysis/SelectionWalk.h"
#include "form/frmSymbolExtract.h"
#include "support/ErrorReporting.h"
#include "support/ObjectRequired.h"

namespace symbol_extract {

namespace {

constexpr char16_t kProcedure[] = u"ExplodeSelection";
constexpr char16_t kConvertTrace[] = u"Set oGroup = objDrawingObject.Convert";
constexpr char16_t kAddTrace[] = u"m_oRADApp.ActiveSelectSet.Add oGroup";

// Groups on these layers carry the class texts, the extent and the datum; the readers
// of those layers want them whole.
bool KeepsGroupsWhole(const host::String& layer) {
  return IsLayer(layer, kClassLayer) || IsLayer(layer, kExtentLayer) ||
         IsLayer(layer, kPointsLayer);
}

void AddToSelection(const host::RadApplicationPtr& radApp, const host::DrawingObjectPtr& object) {
  try {
    ActiveSelectSetOf(radApp)->Add(object);
  } catch (const host::HostError& error) {
    ReportHostError(error, kProcedure);
  }
}

// Every composite, on any layer, becomes a group in the selection; the composite
// itself is left to the host (converting takes it out of the drawing).
void ConvertComposites(const host::RadApplicationPtr& radApp) {
  ReportingSelectionWalk walk(radApp, kProcedure);
  while (host::IDrawingObject* object = walk.Next()) {
    std::int32_t type = 0;
    try {
      type = object->Type();
    } catch (const host::HostError& error) {
      ReportHostError(error, kProcedure);
    }
    if (type != host::ConvertibleType) continue;

    // Converting takes the composite out of the set, which held it for the walk.
    const host::DrawingObjectPtr composite = walk.Share();
    host::DrawingObjectPtr group;
    TraceLine(kConvertTrace);
    try {
      group = composite->Convert();
    } catch (const host::HostError& error) {
      ReportHostError(error, kProcedure);
    }
    if (!group) continue;
    TraceLine(kAddTrace);
    AddToSelection(radApp, group);
  }
}

bool IsGroupToExplode(host::IDrawingObject& object) {
  try {
    if (object.Type() != host::GroupType) return false;
  } catch (const host::HostError& error) {
    ReportHostError(error, kProcedure);
    return false;
  }
  try {
    return !KeepsGroupsWhole(object.Layer());
  } catch (const host::HostError& error) {
    ReportHostError(error, kProcedure);
    return false;
  }
}

// Runs after the conversion walk, so that it meets the groups that walk added. The
// walk is live: members added here are met later, so nested groups open up too.
// Returns how many objects the walk met.
std::size_t ExplodeGroups(const host::RadApplicationPtr& radApp) {
  std::size_t met = 0;
  ReportingSelectionWalk walk(radApp, kProcedure);
  while (host::IDrawingObject* object = walk.Next()) {
    ++met;
    if (!IsGroupToExplode(*object)) continue;
    // Ungrouping takes the group out of the set, which held it for the walk.
    const host::DrawingObjectPtr group = walk.Share();
    std::int32_t count = 0;
    try {
      count = group->Count();
    } catch (const host::HostError& error) {
      // Without its member count the group's members could not all be added; dissolving
      // it would drop them from the selection, so it stays whole.
      ReportHostError(error, kProcedure);
      continue;
    }
    for (std::int32_t index = 1; index <= count; ++index) {
      try {
        // The host takes the index by reference; a copy keeps the loop its own.
        std::int32_t position = index;
        host::DrawingObjectPtr member = group->Item(position);
        RequireObject(member);
        ActiveSelectSetOf(radApp)->Add(member);
      } catch (const host::HostError& error) {
        ReportHostError(error, kProcedure);
      }
    }
    try {
      group->Ungroup();
    } catch (const host::HostError& error) {
      ReportHostError(error, kProcedure);
    }
  }
  return met;
}

}  // namespace

void frmSymbolExtract::ExplodeSelection() {
  ConvertComposites(m_oRADApp);
  explodedSelectionLength_ = ExplodeGroups(m_oRADApp);
}

}  // namespace symbol_extract
