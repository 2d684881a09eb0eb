/*
 * Shows the program's message boxes, save dialogs and forms with Qt. LimnerOpenDesktopPresenter
 * obtains the shared Application, which first probes for a display, and wraps it in a
 * DesktopPresenter. Each request then becomes a Qt dialog that runs until it is answered, and the
 * result is translated back into the host's answer codes or UTF-16 text. Every presenter holds a
 * share of the Application, so the toolkit stays up while one exists.
 */
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <memory>
#include <mutex>

#include "DisplayProbe.h"
#include "FormWindow.h"
#include "TwipScale.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/WindowRuntime.h"

namespace platform::desktop {
namespace {

QString ToQt(const std::u16string& text) { return QString::fromStdU16String(text); }

// The toolkit's application object, one for the process, made by the first
// presenter and gone with the last one.
class Application {
 public:
  static std::shared_ptr<Application> Get(std::string& whyNot) {
    static std::mutex mutex;
    // Weak, so this cache does not keep the toolkit alive after the last presenter. The lock is
    // held through construction, so two callers at once cannot make two application objects.
    static std::weak_ptr<Application> current;
    const std::lock_guard lock(mutex);
    if (auto existing = current.lock()) return existing;
    const DisplayChoice display = ChooseDisplay();
    if (!display.platformName) {
      whyNot = display.whyNot;
      return nullptr;
    }
    // The constructor is private, which rules out std::make_shared here.
    auto made = std::shared_ptr<Application>(new Application(*display.platformName));
    current = made;
    return made;
  }

  TwipScale Scale() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? TwipScale(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY())
                  : TwipScale(96, 96);
  }

  // Ends the toolkit while the argument strings it points to still exist.
  ~Application() { app_.reset(); }

 private:
  explicit Application(const std::string& platformName) : platform_(platformName) {
    // The pointers lead into this object's own strings, so it must not be copied or moved once
    // built. The toolkit sees a command line such as "limner -platform xcb".
    argv_[0] = name_.data();
    argv_[1] = option_.data();
    argv_[2] = platform_.data();
    argv_[3] = nullptr;
    app_ = std::make_unique<QApplication>(argc_, argv_);
    // Our dialogs run their own loops; the last one closing ends nothing.
    QApplication::setQuitOnLastWindowClosed(false);
  }

  // The toolkit keeps argc and argv for its lifetime.
  std::string name_ = "limner";
  std::string option_ = "-platform";
  std::string platform_;
  // A member because QApplication takes argc by reference and goes on using it.
  int argc_ = 3;
  char* argv_[4] = {};
  std::unique_ptr<QApplication> app_;
};

QMessageBox::Icon IconOf(std::int32_t style) {
  // Only bits 4 to 6 select the icon, so 0x34 is looked up as 0x30; the other style bits are
  // ignored here.
  switch (style & 0x70) {
    case kMbCritical:
      return QMessageBox::Critical;
    case kMbQuestion:
      return QMessageBox::Question;
    case kMbExclamation:
      return QMessageBox::Warning;
    case kMbInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// The role only guides how the toolkit arranges and treats a button. Several answers can share
// one, so ShowMessageBox finds the answer by the button itself.
QMessageBox::ButtonRole RoleOf(std::int32_t answer) {
  switch (answer) {
    case kIdOk:
      return QMessageBox::AcceptRole;
    case kIdCancel:
    case kIdAbort:
      return QMessageBox::RejectRole;
    case kIdYes:
      return QMessageBox::YesRole;
    case kIdNo:
      return QMessageBox::NoRole;
    default:
      return QMessageBox::ActionRole;
  }
}

// "Description|pattern|Description|pattern" as the toolkit writes filters:
// "Description (pattern pattern)".
QStringList NameFilters(const std::u16string& filter) {
  const QStringList parts = ToQt(filter).split(QLatin1Char('|'));
  QStringList filters;
  // "Symbols|*.sym;*.dxf|All|*.*" gives "Symbols (*.sym *.dxf)" and "All (*.*)". A last
  // description without a pattern is dropped, and an empty filter gives an empty list.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters;
}

// "sym" of a first pattern "*.sym", so a name typed without it gets it.
QString DefaultSuffix(const std::u16string& filter) {
  const QStringList parts = ToQt(filter).split(QLatin1Char('|'));
  if (parts.size() < 2) return {};
  const QString first = parts[1].split(QLatin1Char(';')).front().trimmed();
  // Drops the leading "*.", which the next test confirms was there. "*.*" leaves "*" and is
  // refused, since a wildcard cannot serve as a suffix.
  const QString suffix = first.mid(2);
  if (!first.startsWith(QStringLiteral("*.")) || suffix.isEmpty() ||
      suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?'))) {
    return {};
  }
  return suffix;
}

class DesktopPresenter : public Presenter {
 public:
  explicit DesktopPresenter(std::shared_ptr<Application> application)
      : application_(std::move(application)) {
    // The centred places of the dialogs are worked out on the primary screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const TwipScale scale = application_->Scale();
      const QRect area = screen->geometry();
      // The runtime takes twips, so the pixel size is converted first. Without a primary screen
      // its earlier size stays.
      WindowRuntime::Instance().SetScreenSize(scale.TwipsX(area.width()),
                                              scale.TwipsY(area.height()));
    }
  }

  std::int32_t ShowMessageBox(const MessageBoxRequest& request) override {
    QMessageBox box(IconOf(request.style), ToQt(request.title), ToQt(request.text));
    std::vector<std::pair<QPushButton*, std::int32_t>> buttons;
    for (const MessageBoxButton& button : MessageBoxButtons(request.style)) {
      QPushButton* shown = box.addButton(ToQt(button.caption), RoleOf(button.answer));
      // The box owns the buttons; these pointers serve only to find the clicked one before the box
      // goes.
      buttons.emplace_back(shown, button.answer);
      if (button.answer == DefaultAnswer(request.style)) box.setDefaultButton(shown);
      if (button.answer == CancelAnswer(request.style)) box.setEscapeButton(shown);
    }
    box.exec();
    for (const auto& [shown, answer] : buttons) {
      if (box.clickedButton() == shown) return answer;
    }
    // No button of the list was clicked, so the style decides what a withdrawn box answers.
    return WithdrawAnswer(request.style);
  }

  std::optional<std::u16string> ShowSave(const SaveDialogRequest& request) override {
    QFileDialog dialog(nullptr, ToQt(request.title));
    // The toolkit's own dialog: it needs no desktop portal and behaves the same
    // everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = NameFilters(request.filter);
    // With no filters the dialog keeps its own default.
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(DefaultSuffix(request.filter));
    if (!request.fileName.empty()) dialog.selectFile(ToQt(request.fileName));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog without a file name counts as cancelled, so a caller never gets an empty
    // path.
    if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
    return chosen.front().toStdU16String();
  }

  void RunModal(Form& window) override {
    // The window lives for this call only. Run returns once the form is hidden or a form action
    // has thrown, and rethrows that exception to the caller.
    FormWindow shown(window, application_->Scale());
    shown.Run();
  }

 private:
  std::shared_ptr<Application> application_;
};

}  // namespace
}  // namespace platform::desktop

// Returns a new presenter that the caller owns, or null with the reason in whyNot, which may
// itself be null. Standard exceptions become that reason instead of crossing the C boundary; on
// success whyNot is left untouched.
extern "C" __attribute__((visibility("default"))) platform::Presenter* LimnerOpenDesktopPresenter(
    std::string* whyNot) {
  std::string reason;
  try {
    auto application = platform::desktop::Application::Get(reason);
    if (application) return new platform::desktop::DesktopPresenter(std::move(application));
  } catch (const std::exception& error) {
    reason = error.what();
  }
  if (whyNot != nullptr) *whyNot = reason;
  return nullptr;
}
