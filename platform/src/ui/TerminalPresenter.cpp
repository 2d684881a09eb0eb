/*
 * Shows message boxes, save dialogs and windows as text on a terminal and turns typed keys into
 * their answers. Message boxes and windows both become a Menu: AssignKeys gives the choices their
 * keys, Describe renders the prompt, and Choose reads keys until one picks a choice or the input
 * ends. ShowSave reads a line instead, through the line editor where it can. Each of the three
 * first drops keys typed earlier, then writes its text. Output goes through Write to output_,
 * which is the same descriptor as input_ when the controlling terminal was opened.
 */
#include "platform/ui/TerminalPresenter.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <vector>

#include "LineEditor.h"
#include "TerminalInput.h"
#include "platform/Strings.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TerminalText.h"

namespace platform {
namespace {

using terminal::Key;
using terminal::KeyKind;
using terminal::Printable;

struct Choice {
  std::u16string caption;
  // Stays '\0' for a choice that gets no key, which Describe shows as '-'.
  char key = '\0';
};

// The buttons with their keys and what Enter and Esc take.
struct Menu {
  std::vector<Choice> choices;
  // Like escape, an index into choices; an empty one means that the key picks nothing and Choose
  // asks again.
  std::optional<std::size_t> enter;
  std::optional<std::size_t> escape;
};

std::string Heading(const std::u16string& title) { return "\n== " + Printable(title) + " ==\n"; }

std::string Describe(const Menu& menu, const std::string& endOfInput) {
  std::string out = "\n";
  for (const Choice& choice : menu.choices) {
    out += out.size() == 1 ? "  [" : "   [";
    out += choice.key == '\0' ? std::string("-") : std::string(1, choice.key);
    out += "] " + Printable(choice.caption);
  }
  out += "\n  ";
  if (menu.enter) out += "Enter: " + Printable(menu.choices[*menu.enter].caption) + "   ";
  if (menu.escape) out += "Esc: " + Printable(menu.choices[*menu.escape].caption) + "   ";
  out += endOfInput + "\n> ";
  return out;
}

void AssignKeys(Menu& menu) {
  std::vector<std::u16string> captions;
  for (const Choice& choice : menu.choices) captions.push_back(choice.caption);
  const std::vector<char> keys = terminal::AssignKeys(captions);
  for (std::size_t i = 0; i < keys.size(); ++i) menu.choices[i].key = keys[i];
}

// The visible text of a window, top to bottom; things on one row share a line.
std::string DescribeWindow(const Form& window) {
  std::vector<const Control*> shown;
  for (const auto& control : window.Controls()) {
    if (!control->Visible() || control->Kind() == ControlKind::Button) continue;
    if (control->Kind() == ControlKind::PictureBox && !control->Picture()) continue;
    shown.push_back(control.get());
  }
  std::stable_sort(shown.begin(), shown.end(), [](const Control* a, const Control* b) {
    return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
  });
  std::string out = Heading(window.Caption());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const Control& control = *shown[i];
    if (control.Kind() == ControlKind::PictureBox) {
      // Appended, not "literal" + temporary: GCC 12 warns falsely (-Wrestrict) on that at -O3.
      out += '[';
      out += Printable(control.Picture()->Name());
      out += ']';
    } else {
      out += Printable(control.Text());
    }
    // Rows are matched by equal Top: a label and a text box both at 120 share a line, but whatever
    // follows the text box starts a new one.
    const bool rowGoesOn = i + 1 < shown.size() && shown[i + 1]->Top() == control.Top() &&
                           control.Kind() != ControlKind::TextBox;
    out += rowGoesOn ? " " : "\n";
  }
  return out;
}

std::string IconName(std::int32_t style) {
  switch (style & 0x70) {
    case kMbCritical:
      return "[Error] ";
    case kMbQuestion:
      return "[Question] ";
    case kMbExclamation:
      return "[Warning] ";
    case kMbInformation:
      return "[Information] ";
    default:
      return "";
  }
}

// A typed name with a control character is a slip of the fingers (an arrow key the
// terminal did not turn into a movement, a stray Ctrl key), never a name to save under.
bool HasControlCharacter(const std::string& text) {
  // Read as unsigned so that the bytes of a UTF-8 name, 0x80 and up, do not turn negative and pass
  // for control characters.
  for (const unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

}  // namespace

TerminalPresenter::TerminalPresenter(int input, int output)
    : TerminalPresenter(input, output, -1) {}

TerminalPresenter::TerminalPresenter(int input, int output, int owned)
    : input_(input), output_(output), owned_(owned) {}

std::shared_ptr<TerminalPresenter> TerminalPresenter::ForControllingTerminal() {
  // Opening the terminal by name keeps dialogs usable when standard input or output is redirected;
  // if that fails, those two streams serve instead.
  const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (tty < 0) return std::make_shared<TerminalPresenter>(STDIN_FILENO, STDOUT_FILENO);
  return std::shared_ptr<TerminalPresenter>(new TerminalPresenter(tty, tty, tty));
}

TerminalPresenter::~TerminalPresenter() {
  // A value of -1 marks descriptors that belong to the caller, and these stay open.
  if (owned_ >= 0) close(owned_);
}

void TerminalPresenter::Write(const std::string& text) const {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t count = write(output_, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR) continue;
    // A terminal that is gone cannot be asked anything; the reads that follow end.
    if (count <= 0) return;
    done += static_cast<std::size_t>(count);
  }
}

namespace {

// Asks for one of the menu's keys until one comes; nothing at the end of input.
std::optional<std::size_t> Choose(terminal::TerminalInput& input, const Menu& menu,
                                  const std::function<void(const std::string&)>& write,
                                  const std::string& prompt, const std::function<void()>& redraw) {
  // True while the full prompt is due: at the start and after a redraw. After a key that picked
  // nothing, the short reminder appears instead.
  bool first = true;
  for (;;) {
    const Key key = input.ReadKey(
        [&] { write(first ? prompt : std::string("  Press one of the keys shown.\n> ")); });
    first = false;
    std::optional<std::size_t> chosen;
    switch (key.kind) {
      case KeyKind::Resized:
        write("\n");
        redraw();
        first = true;
        continue;
      case KeyKind::EndOfInput:
        write("\n");
        return std::nullopt;
      case KeyKind::Enter:
        chosen = menu.enter;
        break;
      case KeyKind::Escape:
        chosen = menu.escape;
        break;
      case KeyKind::Character:
        for (std::size_t i = 0; i < menu.choices.size(); ++i) {
          // An unusable key arrives as '\0', the same value as a choice without a key, so it must
          // be ruled out or it would pick that choice.
          if (key.character != '\0' && menu.choices[i].key == key.character) chosen = i;
        }
        break;
    }
    if (chosen) {
      // Raw mode does not echo, so the picked caption is written to show what was taken.
      write(Printable(menu.choices[*chosen].caption) + "\n");
      return chosen;
    }
  }
}

}  // namespace

std::int32_t TerminalPresenter::ShowMessageBox(const MessageBoxRequest& request) {
  const std::vector<MessageBoxButton> buttons = MessageBoxButtons(request.style);
  Menu menu;
  for (const MessageBoxButton& button : buttons) menu.choices.push_back({button.caption, '\0'});
  AssignKeys(menu);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i].answer == DefaultAnswer(request.style)) menu.enter = i;
    // CancelAnswer is empty for Yes/No, and an empty optional equals no answer, so Esc then picks
    // nothing.
    if (buttons[i].answer == CancelAnswer(request.style)) menu.escape = i;
  }
  DiscardTypeAhead();
  // Also handed to Choose as the redraw; Width is asked anew on each call, so after a resize the
  // text is wrapped for the new size.
  const auto draw = [&] {
    Write(Heading(request.title) +
          terminal::Wrap(IconName(request.style) + Printable(request.text), Width()) + "\n");
  };
  draw();
  terminal::TerminalInput input(input_);
  // Ctrl-D has an answer even where Esc has none: No for Yes/No, Abort for Abort/Retry/Ignore. The
  // prompt names it by its caption.
  const std::int32_t withdrawn = WithdrawAnswer(request.style);
  std::u16string withdrawnCaption;
  for (const MessageBoxButton& button : buttons) {
    if (button.answer == withdrawn) withdrawnCaption = button.caption;
  }
  const std::optional<std::size_t> chosen = Choose(
      input, menu, [this](const std::string& text) { Write(text); },
      Describe(menu, "Ctrl-D: " + Printable(withdrawnCaption)), draw);
  if (!chosen) return withdrawn;
  return buttons[*chosen].answer;
}

std::optional<std::u16string> TerminalPresenter::ShowSave(const SaveDialogRequest& request) {
  DiscardTypeAhead();
  std::string out = Heading(request.title);
  if (!request.filter.empty())
    out += "Save as type: " + terminal::DescribeFilter(request.filter) + "\n";
  const bool editing = isatty(input_) != 0 && terminal::LineEditing();
  std::string prompt = "File name";
  if (!request.fileName.empty()) prompt += " [" + Printable(request.fileName) + "]";
  prompt += " (Enter alone ";
  prompt += request.fileName.empty() ? "cancels" : "keeps it";
  prompt += ", Ctrl-D cancels";
  prompt += editing ? ", Tab completes):\n> " : "): ";
  Write(out);
  const std::string extension = terminal::DefaultExtension(request.filter);
  for (;;) {
    std::optional<std::string> line;
    if (editing) {
      line = terminal::EditLine(input_, output_, prompt);
    } else {
      Write(prompt);
      terminal::TerminalInput input(input_);
      line = input.ReadLine(/*wholeOnly=*/true);
    }
    if (!line) {
      Write("\n");
      return std::nullopt;
    }
    std::u16string chosen;
    // Enter alone takes the suggestion as offered, without WithExtension; with no suggestion it
    // cancels.
    if (line->empty()) {
      if (request.fileName.empty()) return std::nullopt;
      chosen = request.fileName;
    } else {
      // A line that is nothing but Esc cancels; this has to come before the control character
      // check, which would ask again.
      if (*line == "\x1b") return std::nullopt;
      if (HasControlCharacter(*line)) {
        Write("  A file name cannot hold control characters (" + terminal::EscapeControls(*line) +
              "); type it again.\n");
        prompt = editing ? "File name (Ctrl-D cancels, Tab completes):\n> "
                         : "File name (Ctrl-D cancels): ";
        continue;
      }
      chosen = FromFileName(terminal::WithExtension(*line, extension));
    }
    // Tested left to right: without line editing the name is returned at once, and otherwise the
    // question is put just for a file that exists. A refusal goes round to ask for another name.
    if (!editing || !terminal::IsExistingFile(ToFileName(chosen)) || ConfirmReplace(chosen)) {
      return chosen;
    }
    prompt = "File name (Ctrl-D cancels, Tab completes):\n> ";
  }
}

// Consent takes y or Y, as ReadKey folds the case; Enter, Esc and the end of input mean no, so the
// existing file is kept by default.
bool TerminalPresenter::ConfirmReplace(const std::u16string& file) {
  terminal::TerminalInput input(input_);
  const std::string question = "replace " + Printable(std::u16string(file)) + "? [y/N] ";
  const Key key = input.ReadKey([&] { Write(question); });
  const bool yes = key.kind == KeyKind::Character && key.character == 'y';
  Write(yes ? "yes\n" : "no\n");
  return yes;
}

std::size_t TerminalPresenter::Width() const {
  winsize size{};
  // A width of 0 stands for unknown, as when the output is not a terminal.
  if (ioctl(output_, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void TerminalPresenter::DiscardTypeAhead() const {
  // Keys typed while the previous dialog was answered belong to it, not to this one.
  if (isatty(input_)) tcflush(input_, TCIFLUSH);
}

void TerminalPresenter::RunModal(Form& window) {
  DiscardTypeAhead();
  terminal::TerminalInput input(input_);
  while (window.IsVisible()) {
    // Gathered again on each turn, because the last click may have changed which buttons are
    // active.
    std::vector<const Control*> buttons;
    for (const auto& control : window.Controls()) {
      if (control->Kind() == ControlKind::Button && control->IsActive()) {
        buttons.push_back(control.get());
      }
    }
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const Control* a, const Control* b) { return a->Left() < b->Left(); });
    Menu menu;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      menu.choices.push_back({buttons[i]->Caption(), '\0'});
      // A default or cancel button that is not active is missing from the list, so Enter or Esc
      // then picks nothing.
      if (buttons[i] == window.DefaultButton()) menu.enter = i;
      if (buttons[i] == window.CancelButton()) menu.escape = i;
    }
    AssignKeys(menu);
    const auto draw = [&] { Write(terminal::Wrap(DescribeWindow(window), Width())); };
    draw();
    const std::optional<std::size_t> chosen = Choose(
        input, menu, [this](const std::string& text) { Write(text); },
        Describe(menu, "Ctrl-D: close the window"), draw);
    if (!chosen) {
      // Closing from the title bar, as the user would when nothing else is left.
      window.CloseByUser();
      // Leaves even if the window stayed visible: the input may be at its end, and further turns
      // could then repeat without end.
      return;
    }
    // If the click leaves the window visible, the loop draws it afresh with its present contents.
    window.ClickControl(buttons[*chosen]->Name());
  }
}

}  // namespace platform
