#pragma once

#include <QDialog>
#include <QEventLoop>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "TwipScale.h"
#include "platform/ui/Form.h"

class QWidget;

namespace platform::desktop {

// A form of the window runtime as a real window: a widget for every control, placed
// where the form says in twips, and every user action handed to the form as the
// other presenters hand theirs. The form decides; the window shows what it decided.
class FormWindow : public QDialog {
 public:
  FormWindow(Form& form, TwipScale scale);
  ~FormWindow() override;

  // Shows the window and runs its events until the form is no longer shown. A
  // failure of one of the form's handlers ends the display and is raised here.
  void Run();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  struct Shown {
    const Control* control;
    QWidget* widget;
  };

  void Build();
  // The form's state onto the window and its widgets.
  void Apply();
  // Hands a user action to the form, then shows its outcome or ends the display.
  void Act(const std::function<void()>& action);
  void FrameAllowance(double& horizontal, double& vertical) const;
  void WriteLayoutLog() const;

  Form& form_;
  TwipScale scale_;
  std::vector<Shown> shown_;
  QEventLoop loop_;
  std::exception_ptr failure_;
  bool applying_ = false;
  bool running_ = false;
  std::string layoutLog_;
};

}  // namespace platform::desktop
