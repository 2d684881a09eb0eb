#include "platform/ui/CommonDialog.h"

#include "platform/AutomationError.h"
#include "platform/ui/DialogJournal.h"
#include "platform/ui/WindowRuntime.h"

namespace platform {

void CommonDialog::ShowSave() {
  WindowRuntime& runtime = WindowRuntime::Instance();
  const SaveDialogRequest request{title_, fileName_, filter_};
  const std::optional<std::u16string> answer = runtime.Presenter()->ShowSave(request);
  runtime.Journal().Record(SaveDialogEntry{title_, fileName_, filter_, answer});
  // The control raises Cancel as an error (CancelError is set on the forms that use
  // it); FileName keeps its preset then.
  if (!answer) {
    throw AutomationError(kErrCancelSelected, u"CommonDialog", u"Cancel was selected.");
  }
  fileName_ = *answer;
}

}  // namespace platform
