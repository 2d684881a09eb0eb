#include "form/frmSymbolExtract.h"

#include "commands/FormControls.h"
#include "commands/HiddenFormSettings.h"
#include "commands/HostObjects.h"

namespace symbol_extract {

frmSymbolExtract::frmSymbolExtract()
    : platform::Form(HiddenFormSettings()),
      igCommand1(CreateControl<platform::CommandControl>()),
      CommonDialog1(CreateControl<platform::CommonDialog>()) {
  igCommand1->Events(this);
  // One filter for symbols and labels alike; the driver always replaces the title.
  CommonDialog1->Filter(u"Symbol Files|*.sym");
  CommonDialog1->DialogTitle(u"Save symbol file");
}

frmSymbolExtract::~frmSymbolExtract() { igCommand1->Events(nullptr); }

void frmSymbolExtract::igCommand1_Terminate() {
  m_oLimnerApp.reset();
  m_oRADApp.reset();
}

void frmSymbolExtract::QueryUnload(std::int16_t&, std::int16_t unloadMode) {
  // Only the user's closing of the window gives input back to the user; an unload
  // from code leaves the command as it stands.
  if (unloadMode != platform::kFormControlMenu) return;
  GiveInputBackAndEnd(*igCommand1);
}

}  // namespace symbol_extract
