/*
 * Builds the results dialog, switches it between an error and a warning look, and turns a button
 * click into a number. The constructor places the controls at design positions; Form_Resize then
 * lays them out from the form's inner size, with the text box as anchor for the buttons. A click
 * stores its code in m_lResult and hides the form without unloading it, since ShowResultsDialog
 * still reads the result, size and place afterwards.
 */
#include "ui/frmDoWhat.h"

#include "platform/ui/StockIcons.h"

namespace symbol_extract {

namespace {

constexpr std::int32_t kMinWidth = 5775;
constexpr std::int32_t kMinHeight = 3270;
// The margin right of the text, between two buttons, and between text and buttons.
constexpr double kGap = 120;
// The gap between text and buttons and the margin below the buttons together.
constexpr double kGapAndBottomMargin = 240;

constexpr std::int32_t kResultSymbol = 6;  // the message box's Yes
constexpr std::int32_t kResultLabel = 7;   // No
constexpr std::int32_t kResultCancel = 2;  // Cancel

// The opening size is also the minimum, and the design positions below fit it: the text box ends
// at 840 + 4815 = 5655, which leaves kGap up to 5775.
platform::FormSettings DesignSettings() {
  platform::FormSettings settings;
  settings.border = platform::BorderStyle::Sizable;
  settings.width = 5775;
  settings.height = 3270;
  settings.minButton = false;
  settings.maxButton = false;
  settings.minWidth = kMinWidth;
  settings.minHeight = kMinHeight;
  return settings;
}

platform::Control& Placed(platform::Form& form, platform::ControlKind kind, std::u16string name,
                          double left, double top, double width, double height) {
  platform::Control& control = form.AddControl(kind, std::move(name));
  control.Move(left, top, width, height);
  return control;
}

// Both pictures take the same square, so only one of them should be visible at a time; the two
// mode procedures switch them as a pair.
platform::Control& PictureBox(platform::Form& form, std::u16string name, platform::StockIcon icon,
                              bool visible) {
  platform::Control& picture =
      Placed(form, platform::ControlKind::PictureBox, std::move(name), 120, 120, 615, 615);
  picture.Picture(platform::StockPicture(icon));
  picture.Border(false);
  picture.Visible(visible);
  return picture;
}

platform::Control& Button(platform::Form& form, std::u16string name, std::u16string caption,
                          double left) {
  platform::Control& button =
      Placed(form, platform::ControlKind::Button, std::move(name), left, 2760, 1215, 375);
  button.Caption(std::move(caption));
  return button;
}

platform::Control& TextBox(platform::Form& form) {
  platform::Control& text =
      Placed(form, platform::ControlKind::TextBox, u"Text", 840, 480, 4815, 2175);
  text.MultiLine(true);
  text.ScrollBars(platform::ScrollBars::Vertical);
  text.Locked(true);
  return text;
}

platform::Control& Label(platform::Form& form) {
  platform::Control& label =
      Placed(form, platform::ControlKind::Label, u"lblWarn", 840, 120, 1215, 255);
  label.Caption(u"Warning:");
  return label;
}

}  // namespace

// The members are references, bound in the order the header declares them, so the form gets its
// controls in that order. The starting look is that of the warning.
frmDoWhat::frmDoWhat()
    : platform::Form(DesignSettings()),
      PictureCritical(PictureBox(*this, u"PictureCritical", platform::StockIcon::Error, false)),
      Text(TextBox(*this)),
      PictureExclaim(PictureBox(*this, u"PictureExclaim", platform::StockIcon::Exclamation, true)),
      cmdCancel(Button(*this, u"cmdCancel", u"Cancel", 3600)),
      cmdLabel(Button(*this, u"cmdLabel", u"Extract Label", 2280)),
      cmdSymbol(Button(*this, u"cmdSymbol", u"Extract Symbol", 960)),
      lblWarn(Label(*this)) {
  cmdCancel.Default(true);
  cmdCancel.Cancel(true);
  cmdSymbol.Role(platform::ButtonRole::Symbol);
  cmdLabel.Role(platform::ButtonRole::Label);
  cmdCancel.Role(platform::ButtonRole::Cancel);
}

// The button that reads "OK" is still cmdCancel and still gives 2. At the design sizes its left
// becomes 840 + 4815 - 1215 = 4440.
void frmDoWhat::ShowErrorMode() {
  PictureCritical.Visible(true);
  PictureExclaim.Visible(false);
  cmdSymbol.Visible(false);
  cmdLabel.Visible(false);
  cmdCancel.Caption(u"OK");
  cmdCancel.Left(Text.Left() + Text.Width() - cmdCancel.Width());
  lblWarn.Caption(u"Error:");
}

void frmDoWhat::ShowWarningMode() {
  PictureCritical.Visible(false);
  PictureExclaim.Visible(true);
  lblWarn.Caption(u"Warning:");
}

// The code is stored before Hide because the caller reads it once the modal display ends. Without
// a button click m_lResult keeps its 0.
void frmDoWhat::cmdSymbol_Click() {
  m_lResult = kResultSymbol;
  Hide();
}

void frmDoWhat::cmdLabel_Click() {
  m_lResult = kResultLabel;
  Hide();
}

void frmDoWhat::cmdCancel_Click() {
  m_lResult = kResultCancel;
  Hide();
}

void frmDoWhat::OnClick(const std::u16string& controlName) {
  if (controlName == cmdSymbol.Name()) {
    cmdSymbol_Click();
  } else if (controlName == cmdLabel.Name()) {
    cmdLabel_Click();
  } else if (controlName == cmdCancel.Name()) {
    cmdCancel_Click();
  }
}

void frmDoWhat::Form_Resize() {
  // Setting the size raises Resize once more, which then finds nothing to raise.
  if (Width() < kMinWidth) Width(kMinWidth);
  if (Height() < kMinHeight) Height(kMinHeight);
  // The text box comes first, as the buttons are placed from its edges. At an inner height of 3270
  // it gets 3270 - 480 - 375 - 240 = 2175; the buttons then start at 480 + 2175 + 120 = 2775, with
  // 120 left below them.
  Text.Width(ScaleWidth() - Text.Left() - kGap);
  Text.Height(ScaleHeight() - Text.Top() - cmdLabel.Height() - kGapAndBottomMargin);
  // From right to left, since each button needs the new left of its right neighbour: with the text
  // ending at 5655 the lefts are 4440, 3105 and 1770.
  cmdCancel.Left(Text.Left() + Text.Width() - cmdCancel.Width());
  cmdLabel.Left(cmdCancel.Left() - kGap - cmdLabel.Width());
  cmdSymbol.Left(cmdLabel.Left() - kGap - cmdSymbol.Width());
  cmdCancel.Top(Text.Top() + Text.Height() + kGap);
  cmdSymbol.Top(cmdCancel.Top());
  cmdLabel.Top(cmdCancel.Top());
  cmdCancel.Default(true);
  cmdCancel.Cancel(true);
}

}  // namespace symbol_extract
