#include "FormWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "Pictures.h"
#include "platform/Strings.h"
#include "platform/ui/Control.h"

namespace platform::desktop {
namespace {

QString ToQt(const std::u16string& text) { return QString::fromStdU16String(text); }

// The host's line breaks are CR LF; a lone CR breaks a line too.
QString TextOf(const std::u16string& text) {
  QString out = ToQt(text);
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return out;
}

Qt::WindowFlags FlagsOf(const Form& form) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
  if (form.Border() == BorderStyle::None) return flags | Qt::FramelessWindowHint;
  flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (form.MinButton()) flags |= Qt::WindowMinimizeButtonHint;
  if (form.MaxButton()) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

bool IsSizable(BorderStyle border) {
  return border == BorderStyle::Sizable || border == BorderStyle::SizableToolWindow;
}

std::string OneLine(const std::u16string& text) {
  std::string out = ToUtf8(text);
  for (char& c : out) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

}  // namespace

FormWindow::FormWindow(Form& form, TwipScale scale)
    : QDialog(nullptr, FlagsOf(form)), form_(form), scale_(scale) {
  // Our own: the diagnostic record of what the window shows, for the desktop tests.
  if (const char* log = std::getenv("LIMNER_DESKTOP_LAYOUT")) layoutLog_ = log;
  setModal(false);
  // The layout in twips was drawn for an 8-point sans serif; the desktop's own font
  // (often 10 points) would not fit the buttons' captions.
  QFont design = font();
  design.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), design.family()});
  design.setPointSize(8);
  setFont(design);
  Build();
}

FormWindow::~FormWindow() = default;

void FormWindow::Build() {
  for (const auto& owned : form_.Controls()) {
    const Control* control = owned.get();
    QWidget* widget = nullptr;
    switch (control->Kind()) {
      case ControlKind::Button: {
        auto* button = new QPushButton(this);
        // A focused button takes Enter, the default one takes it otherwise.
        button->setAutoDefault(true);
        const std::u16string name = control->Name();
        connect(button, &QPushButton::clicked, this,
                [this, name] { Act([this, &name] { form_.ClickControl(name); }); });
        widget = button;
        break;
      }
      case ControlKind::TextBox: {
        if (control->MultiLine()) {
          auto* text = new QPlainTextEdit(this);
          text->setReadOnly(control->Locked());
          const ScrollBars bars = control->ScrollBars();
          const bool vertical = bars == ScrollBars::Vertical || bars == ScrollBars::Both;
          const bool horizontal = bars == ScrollBars::Horizontal || bars == ScrollBars::Both;
          text->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn
                                                    : Qt::ScrollBarAlwaysOff);
          text->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                        : Qt::ScrollBarAlwaysOff);
          // Without a horizontal bar a multi-line box wraps at words.
          text->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
          if (!control->Border()) text->setFrameShape(QFrame::NoFrame);
          widget = text;
        } else {
          auto* line = new QLineEdit(this);
          line->setReadOnly(control->Locked());
          line->setFrame(control->Border());
          widget = line;
        }
        break;
      }
      case ControlKind::PictureBox: {
        auto* picture = new QLabel(this);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        picture->setFrameShape(control->Border() ? QFrame::Panel : QFrame::NoFrame);
        picture->setFrameShadow(QFrame::Sunken);
        if (control->Picture()) picture->setPixmap(PixmapOf(*control->Picture()));
        widget = picture;
        break;
      }
      case ControlKind::Label: {
        auto* label = new QLabel(this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        widget = label;
        break;
      }
    }
    widget->setObjectName(ToQt(control->Name()));
    shown_.push_back({control, widget});
  }
}

void FormWindow::FrameAllowance(double& horizontal, double& vertical) const {
  horizontal = 2 * platform::FrameTwips(form_.Border());
  vertical = 2 * platform::FrameTwips(form_.Border()) + platform::TitleBarTwips(form_.Border());
}

void FormWindow::Apply() {
  applying_ = true;
  setWindowTitle(ToQt(form_.Caption()));
  if (form_.Icon()) setWindowIcon(QIcon(PixmapOf(*form_.Icon())));

  // The form's outer size less our frame is the client area the window gets; the
  // system's frame comes around it.
  const QSize client(scale_.PixelsX(form_.ScaleWidth()), scale_.PixelsY(form_.ScaleHeight()));
  if (!IsSizable(form_.Border())) {
    setFixedSize(client);
  } else {
    double frameX = 0;
    double frameY = 0;
    FrameAllowance(frameX, frameY);
    const FormSettings& settings = form_.Settings();
    setMinimumSize(settings.minWidth > 0 ? scale_.PixelsX(settings.minWidth - frameX) : 0,
                   settings.minHeight > 0 ? scale_.PixelsY(settings.minHeight - frameY) : 0);
    if (size() != client) resize(client);
  }
  const QPoint place(scale_.PixelsX(form_.Left()), scale_.PixelsY(form_.Top()));
  if (pos() != place) move(place);

  for (const Shown& shown : shown_) {
    const Control& control = *shown.control;
    shown.widget->setGeometry(scale_.PixelsX(control.Left()), scale_.PixelsY(control.Top()),
                              scale_.PixelsX(control.Width()), scale_.PixelsY(control.Height()));
    shown.widget->setEnabled(control.Enabled());
    const QString text = TextOf(control.Text());
    if (auto* button = qobject_cast<QPushButton*>(shown.widget)) {
      button->setText(text);
      button->setDefault(control.Default());
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(shown.widget)) {
      // Set only when it changed, so the reader's scroll place stays.
      if (box->toPlainText() != text) box->setPlainText(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(shown.widget)) {
      if (line->text() != text) line->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(shown.widget)) {
      if (control.Kind() == ControlKind::Label) label->setText(text);
    }
    shown.widget->setVisible(control.Visible());
  }
  applying_ = false;
  WriteLayoutLog();
}

void FormWindow::Act(const std::function<void()>& action) {
  if (!running_ || failure_) return;
  try {
    action();
  } catch (...) {
    // The toolkit cannot carry an exception through its event loop: it ends the
    // display and leaves with Run.
    failure_ = std::current_exception();
    loop_.quit();
    return;
  }
  if (!form_.IsVisible()) {
    loop_.quit();
    return;
  }
  Apply();
}

void FormWindow::Run() {
  Apply();
  show();
  raise();
  activateWindow();
  running_ = true;
  if (form_.IsVisible()) loop_.exec();
  running_ = false;
  hide();
  if (failure_) std::rethrow_exception(failure_);
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  // Enter and Esc are the form's: its default and cancel buttons, not the toolkit's.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    Act([this] { form_.PressEnter(); });
    event->accept();
    return;
  }
  if (plain && event->key() == Qt::Key_Escape) {
    Act([this] { form_.PressEscape(); });
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // The title bar's close: the form decides whether it goes (QueryUnload).
  event->ignore();
  Act([this] { form_.CloseByUser(); });
}

void FormWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (applying_ || !running_) return;
  const QSize size = event->size();
  // Our own resize coming back, or one that ends where the form already is.
  if (size.width() == scale_.PixelsX(form_.ScaleWidth()) &&
      size.height() == scale_.PixelsY(form_.ScaleHeight())) {
    return;
  }
  double frameX = 0;
  double frameY = 0;
  FrameAllowance(frameX, frameY);
  const double width = scale_.TwipsX(size.width()) + frameX;
  const double height = scale_.TwipsY(size.height()) + frameY;
  Act([this, width, height] { form_.Move(form_.Left(), form_.Top(), width, height); });
}

void FormWindow::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (applying_ || !running_) return;
  // The place the user (or the window manager) gave the frame is the form's.
  const QPoint place = pos();
  if (place.x() != scale_.PixelsX(form_.Left())) form_.Left(scale_.TwipsX(place.x()));
  if (place.y() != scale_.PixelsY(form_.Top())) form_.Top(scale_.TwipsY(place.y()));
  WriteLayoutLog();
}

void FormWindow::WriteLayoutLog() const {
  if (layoutLog_.empty()) return;
  // Written whole and then put in place, so a reader never sees half of one.
  const std::string staging = layoutLog_ + ".part";
  {
    std::ofstream out(staging, std::ios::trunc);
    out << "window id=" << winId() << " x=" << pos().x() << " y=" << pos().y()
        << " width=" << width() << " height=" << height() << " left=" << form_.Left()
        << " top=" << form_.Top() << " outerWidth=" << form_.Width()
        << " outerHeight=" << form_.Height() << " twipsPerPixelX=" << scale_.TwipsX(1)
        << " twipsPerPixelY=" << scale_.TwipsY(1) << " caption=" << OneLine(form_.Caption())
        << "\n";
    for (const Shown& shown : shown_) {
      const QRect place = shown.widget->geometry();
      std::string text = OneLine(shown.control->Text());
      if (text.size() > 60) text.resize(60);
      out << "control " << ToUtf8(shown.control->Name())
          << " visible=" << (shown.widget->isVisibleTo(this) ? 1 : 0) << " x=" << place.x()
          << " y=" << place.y() << " width=" << place.width() << " height=" << place.height()
          << " default=" << (shown.control->Default() ? 1 : 0) << " text=" << text << "\n";
    }
  }
  std::rename(staging.c_str(), layoutLog_.c_str());
}

}  // namespace platform::desktop
