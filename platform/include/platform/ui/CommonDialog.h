#pragma once

#include <string>

#include "platform/Object.h"

namespace platform {

// The common-dialog control ("MSComDlg.CommonDialog"), as a form holds it. Only the
// save dialog is offered. Cancel raises AutomationError kErrCancelSelected, as the
// control does with CancelError set.
class CommonDialog : public Object {
 public:
  static constexpr char16_t kProgId[] = u"MSComDlg.CommonDialog";

  const std::u16string& DialogTitle() const { return title_; }
  void DialogTitle(std::u16string value) { title_ = std::move(value); }
  const std::u16string& FileName() const { return fileName_; }
  void FileName(std::u16string value) { fileName_ = std::move(value); }
  const std::u16string& Filter() const { return filter_; }
  void Filter(std::u16string value) { filter_ = std::move(value); }

  // Modal; on OK FileName holds the chosen name.
  void ShowSave();

 private:
  std::u16string title_;
  std::u16string fileName_;
  std::u16string filter_;
};

}  // namespace platform
