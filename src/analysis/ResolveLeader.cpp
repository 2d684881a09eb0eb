#include "analysis/LayerNames.h"
#include "analysis/Paragraphs.h"
#include "form/frmSymbolExtract.h"
#include "support/ErrorReporting.h"
#include "support/ObjectRequired.h"

namespace symbol_extract {

namespace {

constexpr char16_t kProcedure[] = u"ResolveLeader";

host::String SeveralTextBoxesParagraph() {
  return host::String(u"More than one PART-NAMES layer text box") + kCrLf +
         u"found at the end of a leader line." + kCrLf +
         u"Only the first will be used to identify the connector feature." + kCrLf;
}

host::String NoTextBoxParagraph() {
  return host::String(u"Cannot locate a descriptive text box in layer ") + kPartNamesLayer + kCrLf +
         u" at either end of the detected leader line." + kCrLf;
}

host::String NoGeometryParagraph(const host::String& partName) {
  return host::String(u"Part name leader line in layer ") + kCrLf + kPartNamesLayer + u" for " +
         partName + kCrLf + u"does not succesfully identify any primitives." + kCrLf +
         u"Leader line ignored." + kCrLf;
}

host::String SeveralGeometriesParagraph(const host::String& partName) {
  return host::String(u"Part name leader line in layer ") + kCrLf + kPartNamesLayer + u" for " +
         partName + kCrLf + u"identifies more than one Piece of geometry." + kCrLf +
         u"The geometry will not be named as a connector feature." + kCrLf;
}

void AddFinding(host::String& messageText, host::VBool& warningFlag,
                const host::String& paragraph) {
  AppendParagraph(messageText, paragraph);
  warningFlag = host::kTrue;
}

}  // namespace

void frmSymbolExtract::ResolveLeader(const DrawingObjects& partNameBoxes,
                                     const DrawingObjects& primitives, double x1, double y1,
                                     double x2, double y2, host::DrawingObjectPtr& textBox,
                                     host::DrawingObjectPtr& geometry, host::String& messageText,
                                     host::VBool& warningFlag) {
  textBox.reset();
  geometry.reset();
  try {
    // The first end wins: with text boxes at both ends, the second is the far end.
    double farX = x2, farY = y2;
    DrawingObjects boxes = FindObjectsAtPoint(x1, y1, partNameBoxes);
    if (boxes.empty()) {
      boxes = FindObjectsAtPoint(x2, y2, partNameBoxes);
      farX = x1;
      farY = y1;
    }
    if (boxes.empty()) {
      AddFinding(messageText, warningFlag, NoTextBoxParagraph());
      return;
    }
    if (boxes.size() > 1) AddFinding(messageText, warningFlag, SeveralTextBoxesParagraph());
    textBox = boxes.front();

    const DrawingObjects pieces = FindObjectsAtPoint(farX, farY, primitives);
    if (pieces.size() == 1) {
      geometry = pieces.front();
    } else if (pieces.empty()) {
      AddFinding(messageText, warningFlag, NoGeometryParagraph(RequireObject(textBox).Text()));
    } else {
      AddFinding(messageText, warningFlag,
                 SeveralGeometriesParagraph(RequireObject(textBox).Text()));
    }
  } catch (const host::HostError& error) {
    ReportHostError(error, kProcedure);
    geometry.reset();
  }
}

}  // namespace symbol_extract
