/*
 * Flips a host option in one pass: the command control's Initialize event reads the option, stores
 * its opposite, hands the new value to the host as the command's state and ends the command. A
 * right click, or the user closing the window, instead gives input back and ends the command with
 * the option untouched.
 */
#include "commands/frmExtractAllAsParts.h"

#include "commands/FormControls.h"
#include "commands/HiddenFormSettings.h"
#include "commands/HostObjects.h"
#include "support/ErrorReporting.h"

namespace symbol_extract {

namespace {
constexpr char16_t kProcedure[] = u"frmExtractAllAsParts::igCommand1_Initialize";
}

frmExtractAllAsParts::frmExtractAllAsParts()
    : platform::Form(HiddenFormSettings()),
      igMouse1(CreateControl<platform::MouseControl>()),
      igCommand1(CreateControl<platform::CommandControl>()) {
  igMouse1->Events(this);
  igCommand1->Events(this);
}

frmExtractAllAsParts::~frmExtractAllAsParts() {
  // The controls are shared and may outlive the form, so they must drop their plain pointer to it
  // first.
  igCommand1->Events(nullptr);
  igMouse1->Events(nullptr);
}

void frmExtractAllAsParts::igCommand1_Initialize() {
  // A failing host call must not leave the command running: report it and still end.
  try {
    auto application = HostApplicationOf(*igCommand1);
    auto radApplication = application->RADApplication();
    auto limnerApplication = application->LimnerApp();
    // Logical, not bitwise: a stored 1 must read as True and switch to False.
    host::VBool value = host::ToVBool(!host::IsTrue(limnerApplication->ExtractAllAsPartsOption()));
    limnerApplication->ExtractAllAsPartsOption(value);
    // Uses the value just stored, so option and command state agree: True becomes False in both.
    radApplication->SetCommandState(kCommandNumber, value);
    limnerApplication.reset();
    radApplication.reset();
  } catch (const host::HostError& error) {
    ReportHostError(error, kProcedure);
  }
  igCommand1->Done(host::kTrue);
}

void frmExtractAllAsParts::igMouse1_MouseDown(std::int16_t button, std::int16_t, double, double) {
  if (button != platform::MouseControl::kRightButton) return;
  HostApplicationOf(*igCommand1)->RADApplication()->Interactive(host::kTrue);
  Hide();
  igCommand1->Done(host::kTrue);
}

void frmExtractAllAsParts::QueryUnload(std::int16_t&, std::int16_t unloadMode) {
  // Any other unload mode leaves the command as it stands; cancel is never set here.
  if (unloadMode != platform::kFormControlMenu) return;
  GiveInputBackAndEnd(*igCommand1);
}

}  // namespace symbol_extract
