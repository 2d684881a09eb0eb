#include "analysis/LayerNames.h"
#include "analysis/Paragraphs.h"
#include "analysis/SelectionWalk.h"
#include "commands/frmSymbolExtract.h"
#include "support/ErrorReporting.h"

namespace {

constexpr char16_t kProcedure[] = u"ProcessClassInfo";

host::String OtherGraphicsMessage() {
  return host::String(u"Found graphical objects ") + u"other than text in the " + kClassLayer +
         u" layer." + kCrLf + u"These will be ignored.";
}

// Runs one step of the scan; a host error is reported and the scan carries on with the
// step after it. Returns whether the step completed.
template <class Step>
bool Guarded(Step&& step) {
  try {
    step();
    return true;
  } catch (const host::HostError& error) {
    ReportHostError(error, kProcedure);
    return false;
  }
}

// Origins live for the whole scan: a GetOrigin that fails leaves the Y of the previous
// reading in place, as the comparison then sees it.
struct Origins {
  double x = 0, y = 0, z = 0;
};

// Reading order is from the greatest Y down. Strictly-less keeps texts at one height in
// the order the selection set gave them.
void PlaceByHeight(ClassTextCollection& texts, const host::DrawingObjectPtr& text, Origins& there,
                   Origins& placed) {
  bool inserted = false;
  for (std::int32_t position = 1; position <= texts.Count(); ++position) {
    Guarded([&] { texts.Item(position)->GetOrigin(there.x, there.y, there.z); });
    Guarded([&] { text->GetOrigin(placed.x, placed.y, placed.z); });
    if (there.y < placed.y) {
      Guarded([&] { texts.AddBefore(text, position); });
      inserted = true;
      break;
    }
  }
  if (!inserted) Guarded([&] { texts.Add(text); });
}

}  // namespace

bool frmSymbolExtract::ProcessClassInfo(ClassTextCollection& texts, host::String& message) {
  bool result = true;
  Origins there, placed;
  ReportingSelectionWalk walk(m_oRADApp, kProcedure);
  while (host::DrawingObjectPtr object = walk.Next()) {
    // A layer that cannot be read does not rule the object out; its type decides.
    bool onClassLayer = true;
    Guarded([&] { onClassLayer = object->Layer() == kClassLayer; });
    if (!onClassLayer) continue;

    // An object whose type cannot be read is taken for a text box.
    bool isText = true;
    Guarded([&] { isText = object->Type() == host::TextBoxType; });
    if (isText) {
      PlaceByHeight(texts, object, there, placed);
      continue;
    }

    // Groups and composites are passed over; the explosion leaves them whole here.
    bool otherGraphics = true;
    Guarded([&] {
      const std::int32_t type = object->Type();
      otherGraphics = type != host::ConvertibleType && type != host::GroupType;
    });
    if (otherGraphics) {
      message = OtherGraphicsMessage();
      result = false;
    }
  }
  return result;
}
