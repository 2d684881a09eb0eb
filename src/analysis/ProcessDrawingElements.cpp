#include "analysis/LayerNames.h"
#include "analysis/NumberText.h"
#include "analysis/Paragraphs.h"
#include "form/frmSymbolExtract.h"

namespace symbol_extract {

namespace {

constexpr std::int32_t kLabelClassCount = 5;
constexpr std::int32_t kSymbolClassCount = 7;
constexpr std::int32_t kChoseSymbol = 6;
constexpr std::int32_t kChoseLabel = 7;

host::String NoGeometryParagraph() {
  return host::String(u"Error: No geometry in layers other than ") + kCrLf + kTab +
         kPartNamesLayer + kCrLf + kTab + kClassLayer + kCrLf + kTab + kExtentLayer + kCrLf + kTab +
         kPointsLayer + kCrLf + u"was included in the selection.";
}

host::String DatumParagraph(const host::String& datumMessage, double x, double y) {
  // The comma between the coordinates stays a comma whatever the user's decimal
  // separator.
  return datumMessage + kCrLf + kCrLf +
         u"The center of the bounding box of the symbol primitives " + u"(" + UserNumberText(x) +
         u"," + UserNumberText(y) + u") will be assumed as datum.";
}

host::String LeaderParagraph() {
  return host::String(u"There are more part name text boxes than") + kCrLf +
         u"leader lines in the current selection." + kCrLf +
         u"Text boxes without leader lines will be ignored.";
}

constexpr char16_t kTooFewParagraph[] =
    u"You may not have selected all the "
    u"attribute text boxes in the CLASS layer "
    u"to enable the automatic extraction of a symbol or a label.";

// Ends without a full stop, as the host's users have always seen it.
constexpr char16_t kBetweenParagraph[] =
    u"You may have selected too many "
    u"attribute text boxes in the CLASS layer "
    u"to enable the automatic extraction of a label,"
    u" or too few "
    u"attribute text boxes in the CLASS layer "
    u"to enable the automatic extraction of a symbol";

constexpr char16_t kTooManyParagraph[] =
    u"You may have selected too many "
    u"attribute text boxes in the CLASS layer "
    u"to enable the automatic extraction of a symbol or a label.";

host::String CannotInterpretParagraph() {
  return host::String(u"Cannot Interpret ") + kClassLayer + u" layer text " +
         u"boxes as symbol or label attributes.";
}

host::String ChoiceText(const host::String& messageText) {
  return messageText + kCrLf + kCrLf +
         u"The conversion process will adopt default settings which you may change later " +
         u"by editing the extracted symbol or label." + kCrLf + kCrLf +
         u"First you must choose to extract either a symbol or a label:";
}

}  // namespace

// Traps nothing: the readers handle their own host errors, and whatever still fails
// here (the dialog above all) goes to the driver's trap.
bool frmSymbolExtract::ProcessDrawingElements(std::int32_t& primitiveCount,
                                              DrawingObjects& primitives,
                                              SymbolDefinition& definition) {
  host::String messageText;
  host::String sideMessage;
  host::VBool errorFlag = host::kFalse;
  host::VBool warningFlag = host::kFalse;
  bool result = true;
  primitiveCount = 0;
  primitives.clear();
  std::int32_t partNameCount = 0;
  DrawingObjects partNameBoxes;
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;

  ExplodeSelection();
  ProcessParts(primitiveCount, primitives, partNameCount, partNameBoxes, xmin, ymin, xmax, ymax);
  if (primitiveCount < 1) {
    // The analysis still runs to the end, so that the dialog lists every finding.
    AppendParagraph(messageText, NoGeometryParagraph());
    errorFlag = host::kTrue;
    result = false;
  }

  if (host::IsTrue(m_bExtractAllAsParts)) {
    // Before the leaders, which may name some of the same primitives again.
    for (std::int32_t index = 0; index < primitiveCount; ++index) {
      NameGeometryAsPart(primitives[static_cast<std::size_t>(index)], u"");
    }
  }

  if (!FindDatum(definition.DatumX, definition.DatumY, sideMessage)) {
    definition.DatumX = (xmin + xmax) / 2;
    definition.DatumY = (ymin + ymax) / 2;
    AppendParagraph(messageText, DatumParagraph(sideMessage, definition.DatumX, definition.DatumY));
    warningFlag = host::kTrue;
  }

  if (ProcessLeaders(partNameBoxes, primitives, messageText, warningFlag) < partNameCount) {
    AppendParagraph(messageText, LeaderParagraph());
    warningFlag = host::kTrue;
  }

  ClassTextCollection classTexts;
  if (!ProcessClassInfo(classTexts, sideMessage)) {
    AppendParagraph(messageText, sideMessage);
    warningFlag = host::kTrue;
  }

  definition.IsSymbol = host::kTrue;
  const std::int32_t classCount = classTexts.Count();
  if (classCount == kLabelClassCount) {
    definition.IsSymbol = host::kFalse;
  } else if (classCount == kSymbolClassCount) {
    definition.IsSymbol = host::kTrue;
  } else {
    if (classCount < kLabelClassCount) {
      AppendParagraph(messageText, kTooFewParagraph);
    } else if (classCount < kSymbolClassCount) {
      AppendParagraph(messageText, kBetweenParagraph);
    } else {
      AppendParagraph(messageText, kTooManyParagraph);
    }
    warningFlag = host::kTrue;
  }

  if (!InterpretClassInfo(classTexts, definition)) {
    AppendParagraph(messageText, CannotInterpretParagraph());
    warningFlag = host::kTrue;
  }

  if (host::IsTrue(errorFlag)) {
    ShowResultsDialog(messageText, m_sResultsTitle, errorFlag);
    igCommand1->Done(host::kTrue);
    return false;
  }
  if (!host::IsTrue(warningFlag)) return result;

  host::String choiceText = ChoiceText(messageText);
  switch (ShowResultsDialog(choiceText, m_sResultsTitle, errorFlag)) {
    case kChoseSymbol:
      definition.IsSymbol = host::kTrue;
      return result;
    case kChoseLabel:
      definition.IsSymbol = host::kFalse;
      return result;
    default:
      igCommand1->Done(host::kTrue);
      return false;
  }
}

}  // namespace symbol_extract
