#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Form.h"

namespace symbol_extract {

// The results dialog: the findings text with an error or an exclamation picture, and
// the user's choice between a symbol, a label and stopping.
class frmDoWhat : public platform::Form {
 public:
  frmDoWhat();

  // Controls, in the order of the form.
  platform::Control& PictureCritical;
  platform::Control& Text;
  platform::Control& PictureExclaim;
  platform::Control& cmdCancel;
  platform::Control& cmdLabel;
  platform::Control& cmdSymbol;
  platform::Control& lblWarn;

  // The code of the button that closed the dialog, as the message box's Yes (6), No
  // (7) and Cancel (2) answers; 0 when the window was closed from its title bar.
  std::int32_t Result() const { return m_lResult; }

  // Error mode: the error picture and one "OK" button under the right end of the
  // text. Warning mode: the exclamation picture and the three choices.
  void ShowErrorMode();
  void ShowWarningMode();

  void cmdSymbol_Click();
  void cmdLabel_Click();
  void cmdCancel_Click();
  void Form_Resize();

  std::int32_t ModalResult() const override { return Result(); }

 protected:
  void OnClick(const std::u16string& controlName) override;
  void OnResize() override { Form_Resize(); }

 private:
  std::int32_t m_lResult = 0;
};

}  // namespace symbol_extract
