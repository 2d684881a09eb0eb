/*
 * Finds the drawing's datum by walking the selection for objects on the points layer. The first
 * point there fills the caller's x and y; other geometry or a second point makes the result false
 * and sets the message. Host errors caught here are reported and do not change the result.
 */
#include "analysis/LayerNames.h"
#include "analysis/Paragraphs.h"
#include "analysis/SelectionWalk.h"
#include "form/frmSymbolExtract.h"
#include "support/ErrorReporting.h"

namespace symbol_extract {

namespace {

constexpr char16_t kProcedure[] = u"FindDatum";

host::String NonPointMessage() {
  return host::String(u"Found geometry other than a single point") + kCrLf +
         u"representing the datum in the " + kPointsLayer + u" layer." + kCrLf +
         u"Geometry ignored";
}

host::String SecondPointMessage() {
  return host::String(u"More than one point in the ") + kPointsLayer + u" layer detected. " +
         kPointsLayer + u" layer geometry ignored";
}

// A coordinate that cannot be read keeps the value it had.
void ReadCoordinate(double& target, double (host::IDrawingObject::*coordinate)(),
                    host::IDrawingObject& point) {
  try {
    target = (point.*coordinate)();
  } catch (const host::HostError& error) {
    ReportHostError(error, kProcedure);
  }
}

}  // namespace

// With nothing on the layer this returns true and leaves x, y and message untouched, so the
// caller's initial values stand.
bool frmSymbolExtract::FindDatum(double& x, double& y, host::String& message) {
  bool result = true;
  bool found = false;
  ReportingSelectionWalk walk(m_oRADApp, kProcedure);
  while (host::IDrawingObject* object = walk.Next()) {
    std::int32_t type = 0;
    try {
      if (!IsLayer(object->Layer(), kPointsLayer)) continue;
      type = object->Type();
    } catch (const host::HostError& error) {
      ReportHostError(error, kProcedure);
      continue;
    }
    if (type != host::PointType) {
      // Replaced, not appended: several such objects give the message once.
      message = NonPointMessage();
      // The walk goes on: a later point still fills x and y, and a second one replaces this
      // message.
      result = false;
      continue;
    }
    if (found) {
      // x and y keep what the first point gave them.
      message = SecondPointMessage();
      return false;
    }
    // Set before the coordinates are read, so a point whose reading fails still counts as the
    // first.
    found = true;
    ReadCoordinate(x, &host::IDrawingObject::x, *object);
    ReadCoordinate(y, &host::IDrawingObject::y, *object);
  }
  return result;
}

}  // namespace symbol_extract
