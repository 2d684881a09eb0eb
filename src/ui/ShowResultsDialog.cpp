#include "ui/ShowResultsDialog.h"

#include <cmath>
#include <limits>
#include <memory>

#include "form/frmSymbolExtract.h"
#include "platform/ui/WindowRuntime.h"
#include "ui/RegistryTools.h"
#include "ui/frmDoWhat.h"

namespace symbol_extract {

namespace {

// Twips as a whole number, halves to the even neighbour as the host's conversion
// rounds; beyond the 32-bit range a value stops at its end rather than wrapping.
std::int32_t RoundTwips(double value) {
  double rounded = std::round(value);
  if (std::fabs(value - std::trunc(value)) == 0.5) rounded = 2 * std::round(value / 2);
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  if (!(rounded >= kLowest)) return std::numeric_limits<std::int32_t>::min();
  if (rounded > kHighest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(rounded);
}

}  // namespace

std::int32_t ShowResultsDialog(platform::Form& owner, host::ILimnerApplication& limnerApp,
                               host::String& text, host::String& title, host::VBool& errorFlag) {
  auto dialog = std::make_unique<frmDoWhat>();
  if (host::IsTrue(errorFlag)) {
    dialog->ShowErrorMode();
  } else {
    dialog->ShowWarningMode();
  }

  const host::String key = limnerApp.RegistryKey();
  const platform::WindowRuntime& runtime = platform::WindowRuntime::Instance();
  std::int32_t defaultWidth = 5775;
  dialog->Width(GetRegistryLong(key, u"Width", defaultWidth));
  std::int32_t defaultHeight = 3270;
  dialog->Height(GetRegistryLong(key, u"Height", defaultHeight));
  // Centred with the size just read; a stored place is taken as it is, on the screen
  // or not.
  std::int32_t defaultTop = RoundTwips((runtime.ScreenHeight() - dialog->Height()) / 2);
  dialog->Top(GetRegistryLong(key, u"Top", defaultTop));
  std::int32_t defaultLeft = RoundTwips((runtime.ScreenWidth() - dialog->Width()) / 2);
  dialog->Left(GetRegistryLong(key, u"Left", defaultLeft));

  dialog->Caption(title);
  dialog->Icon(limnerApp.Icon());
  dialog->Text.Text(text);

  // The size is raised to the minimum by Resize as the dialog appears.
  dialog->ShowModal(&owner);
  const std::int32_t result = dialog->Result();

  SaveRegistryLong(key, u"Width", RoundTwips(dialog->Width()));
  SaveRegistryLong(key, u"Height", RoundTwips(dialog->Height()));
  SaveRegistryLong(key, u"Left", RoundTwips(dialog->Left()));
  SaveRegistryLong(key, u"Top", RoundTwips(dialog->Top()));

  dialog->Unload();
  return result;
}

std::int32_t frmSymbolExtract::ShowResultsDialog(host::String& text, host::String& title,
                                                 host::VBool& errorFlag) {
  return symbol_extract::ShowResultsDialog(*this, *m_oLimnerApp, text, title, errorFlag);
}

}  // namespace symbol_extract
