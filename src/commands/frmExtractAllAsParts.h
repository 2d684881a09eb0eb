#pragma once

#include <cstdint>
#include <memory>

#include "platform/controls/CommandControl.h"
#include "platform/ui/Form.h"

namespace symbol_extract {

// The hidden form of the extract-all-as-parts command: toggles the host option and
// ends at once.
class frmExtractAllAsParts : public platform::Form,
                             public platform::ICommandEvents,
                             public platform::IMouseEvents {
 public:
  static constexpr std::int32_t kCommandNumber = 13006;

  frmExtractAllAsParts();
  ~frmExtractAllAsParts() override;

  // Controls, in the order of the form.
  std::shared_ptr<platform::MouseControl> igMouse1;
  std::shared_ptr<platform::CommandControl> igCommand1;

  void igCommand1_Initialize();  // the toggle
  void igMouse1_MouseDown(std::int16_t button, std::int16_t shift, double x, double y);

 protected:
  void QueryUnload(std::int16_t& cancel, std::int16_t unloadMode) override;

 private:
  void igCommand_Initialize() override { igCommand1_Initialize(); }
  void igCommand_Terminate() override {}
  void igMouse_MouseDown(std::int16_t button, std::int16_t shift, double x, double y) override {
    igMouse1_MouseDown(button, shift, x, y);
  }
};

}  // namespace symbol_extract
