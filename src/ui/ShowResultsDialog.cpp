#include "ui/ShowResultsDialog.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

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
  // The whole placement is read at once, and saved at once below.
  const std::vector<std::optional<std::int32_t>> stored =
      GetRegistryLongs(key, {u"Width", u"Height", u"Top", u"Left"});
  dialog->Width(stored[0].value_or(5775));
  dialog->Height(stored[1].value_or(3270));
  // Centred with the size just read; a stored place is taken as it is, on the screen
  // or not.
  dialog->Top(stored[2].value_or(RoundTwips((runtime.ScreenHeight() - dialog->Height()) / 2)));
  dialog->Left(stored[3].value_or(RoundTwips((runtime.ScreenWidth() - dialog->Width()) / 2)));

  dialog->Caption(title);
  dialog->Icon(limnerApp.Icon());
  dialog->Text.Text(text);

  // The size is raised to the minimum by Resize as the dialog appears.
  dialog->ShowModal(&owner);
  const std::int32_t result = dialog->Result();

  SaveRegistryLongs(key, {{u"Width", RoundTwips(dialog->Width())},
                          {u"Height", RoundTwips(dialog->Height())},
                          {u"Left", RoundTwips(dialog->Left())},
                          {u"Top", RoundTwips(dialog->Top())}});

  dialog->Unload();
  return result;
}

std::int32_t frmSymbolExtract::ShowResultsDialog(host::String& text, host::String& title,
                                                 host::VBool& errorFlag) {
  return symbol_extract::ShowResultsDialog(*this, *m_oLimnerApp, text, title, errorFlag);
}

}  // namespace symbol_extract
