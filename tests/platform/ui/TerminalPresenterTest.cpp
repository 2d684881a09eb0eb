#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/MessageBox.h"
#include "platform/ui/TerminalPresenter.h"
#include "support/TempRegistry.h"
#include "support/UiTestSupport.h"
#include "ui/ShowResultsDialog.h"
#include "ui/frmDoWhat.h"

using symbol_extract::frmDoWhat;
using symbol_extract::ShowResultsDialog;

namespace {

// Runs `act` with a terminal presenter, the window runtime's for the while, reading
// `input` from a pipe and writing to a file; returns what it wrote.
std::string WithPipedInput(const std::string& input,
                           const std::function<void(platform::TerminalPresenter&)>& act) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  EXPECT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(fds[1]);
  std::FILE* out = std::tmpfile();
  {
    auto presenter = std::make_shared<platform::TerminalPresenter>(fds[0], fileno(out));
    platform::WindowRuntime::Instance().SetPresenter(presenter);
    act(*presenter);
    platform::WindowRuntime::Instance().SetPresenter(nullptr);
  }
  close(fds[0]);
  std::string written;
  std::rewind(out);
  for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out))
    written.push_back(static_cast<char>(c));
  std::fclose(out);
  return written;
}

struct SaveCase {
  const char* name;
  std::string input;
  std::u16string preset;
  std::optional<std::u16string> chosen;
};

class TerminalSaveTest : public WindowRuntimeTest,
                         public ::testing::WithParamInterface<SaveCase> {};

TEST_P(TerminalSaveTest, SaveDialogOffersThePresetAndTakesATypedName) {
  const SaveCase& c = GetParam();
  std::optional<std::u16string> chosen;
  const std::string shown = WithPipedInput(c.input, [&](platform::TerminalPresenter& presenter) {
    chosen = presenter.ShowSave({u"Limner - Save Symbol File", c.preset, u"Symbol Files|*.sym"});
  });
  EXPECT_EQ(chosen, c.chosen);
  EXPECT_NE(shown.find("Limner - Save Symbol File"), std::string::npos);
  EXPECT_NE(shown.find("Symbol Files (*.sym)"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TerminalSaveTest,
    ::testing::Values(
        SaveCase{"EnterKeepsPreset", "\n", u"a.sym", u"a.sym"},
        SaveCase{"TypedNameReplaces", "/tmp/b \xc3\xa4.sym\r\n", u"a.sym", u"/tmp/b \u00e4.sym"},
        SaveCase{"EmptyWithoutPresetCancels", "\n", u"", std::nullopt},
        SaveCase{"EndOfInputCancels", "", u"a.sym", std::nullopt},
        // Ctrl-D after typing: the end of input cuts the line short.
        SaveCase{"EndOfInputAfterTypingCancels", "b.sym", u"a.sym", std::nullopt},
        SaveCase{"ControlCharacterIsRefusedAndAskedAgain", "b\x07.sym\nc.sym\n", u"a.sym",
                 u"c.sym"},
        SaveCase{"RefusedAndThenEndOfInputCancels", "b\x01\n", u"a.sym", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowRuntimeTest, TerminalMessageBoxShowsTitleAndTextAndWaitsForEnter) {
  std::int32_t answer = 0;
  const std::string shown = WithPipedInput("\n", [&](platform::TerminalPresenter& presenter) {
    answer = presenter.ShowMessageBox(
        {u"You cannot extract a symbol to the same file", platform::kMbExclamation, u"Limner"});
  });
  EXPECT_EQ(answer, platform::kIdOk);
  EXPECT_NE(shown.find("Limner"), std::string::npos);
  EXPECT_NE(shown.find("You cannot extract a symbol to the same file"), std::string::npos);
}

struct WindowCase {
  const char* name;
  bool error;
  std::string input;
  std::int32_t result;
};

class TerminalWindowTest : public WindowRuntimeTest,
                           public ::testing::WithParamInterface<WindowCase> {};

TEST_P(TerminalWindowTest, OneKeyAnswersTheResultsDialog) {
  const WindowCase& c = GetParam();
  frmDoWhat dialog;
  c.error ? dialog.ShowErrorMode() : dialog.ShowWarningMode();
  dialog.Caption(u"Limner - Extraction Results");
  dialog.Text.Text(u"first finding\r\nsecond finding");
  WithPipedInput(c.input, [&](platform::TerminalPresenter&) { dialog.ShowModal(); });
  EXPECT_EQ(dialog.Result(), c.result);
}

INSTANTIATE_TEST_SUITE_P(Keys, TerminalWindowTest,
                         ::testing::Values(WindowCase{"Symbol", false, "s\n", 6},
                                           WindowCase{"Label", false, "L\n", 7},
                                           WindowCase{"EnterIsCancel", false, "\n", 2},
                                           WindowCase{"Esc", false, "\x1b\n", 2},
                                           WindowCase{"UnknownKeyAsksAgain", false, "x\nl\n", 7},
                                           WindowCase{"EndOfInputCloses", false, "", 0},
                                           WindowCase{"ErrorOk", true, "\n", 2},
                                           // The hidden choices of error mode have no key.
                                           WindowCase{"ErrorHasNoSymbolKey", true, "s\n", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowRuntimeTest, WindowTextAppearsWithItsLabelLinesAndKeys) {
  frmDoWhat dialog;
  dialog.ShowWarningMode();
  dialog.Caption(u"Limner - Extraction Results");
  dialog.Text.Text(u"first finding\r\nsecond finding");
  const std::string shown =
      WithPipedInput("l\n", [&](platform::TerminalPresenter&) { dialog.ShowModal(); });
  EXPECT_EQ(dialog.Result(), 7);
  EXPECT_NE(shown.find("== Limner - Extraction Results =="), std::string::npos) << shown;
  EXPECT_NE(shown.find("Warning:\nfirst finding\nsecond finding\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("[s] Extract Symbol"), std::string::npos) << shown;
  EXPECT_NE(shown.find("[l] Extract Label"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Enter: Cancel"), std::string::npos) << shown;
}

TEST_F(WindowRuntimeTest, ARefusedNameIsSaidAndEscaped) {
  const std::string shown = WithPipedInput("b\x1b[A.sym\n", [&](platform::TerminalPresenter& p) {
    EXPECT_EQ(p.ShowSave({u"Limner - Save Symbol File", u"a.sym", u"Symbol Files|*.sym"}),
              std::nullopt);
  });
  EXPECT_NE(shown.find("cannot hold control characters (b\\x1B[A.sym)"), std::string::npos)
      << shown;
  EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

enum class Reading { kFound, kClosed, kTimedOut };

// Reads the child's terminal until `found(seen)` holds or the terminal is gone; the
// deadline only keeps a broken build from hanging the test run.
template <typename Found>
Reading ReadUntilFound(int master, std::string& seen, Found found) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!found(seen)) {
    if (std::chrono::steady_clock::now() > deadline) return Reading::kTimedOut;
    pollfd request{master, POLLIN, 0};
    if (poll(&request, 1, 1000) <= 0) continue;
    char buffer[512];
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) return Reading::kClosed;  // EIO: the child has closed the terminal
    seen.append(buffer, static_cast<std::size_t>(count));
  }
  return Reading::kFound;
}

bool ReadUntil(int master, std::string& seen, const std::string& wanted) {
  return ReadUntilFound(master, seen, [&](const std::string& text) {
           return text.find(wanted) != std::string::npos;
         }) == Reading::kFound;
}

// As ReadUntil, until the child's terminal has shown `prompts` prompts.
bool ReadUntilPrompts(int master, std::string& seen, std::size_t prompts) {
  return ReadUntilFound(master, seen, [&](const std::string& text) {
           return Count(text, "> ") >= prompts;
         }) == Reading::kFound;
}

// Reads the rest of the child's terminal, closes it and reaps the child. A child that
// still holds its terminal at the deadline waits for keys it will never get: it is
// killed, so that the test fails instead of hanging the run.
int FinishChild(pid_t child, int master, std::string& seen) {
  if (ReadUntilFound(master, seen, [](const std::string&) { return false; }) ==
      Reading::kTimedOut) {
    kill(child, SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  return status;
}

// Exit code of the child: the dialog's result, plus 100 when the terminal was not put
// back as it was, 99 when the dialog failed.
[[noreturn]] void RunResultsDialogOnTheTerminal() {
  int code = 99;
  try {
    termios before{};
    tcgetattr(STDIN_FILENO, &before);
    platform::WindowRuntime::Instance().SetPresenter(
        platform::TerminalPresenter::ForControllingTerminal());
    FakeLimnerApplication app(u"Software\\Limner Test\\Terminal");
    platform::Form owner{platform::FormSettings{}};
    host::String text = u"Leader at (10, 20) points at nothing\r\nNo datum point was found";
    host::String title = u"Limner - Extraction Results";
    host::VBool errorFlag = host::kFalse;
    code = ShowResultsDialog(owner, app, text, title, errorFlag);
    termios after{};
    tcgetattr(STDIN_FILENO, &after);
    if (after.c_lflag != before.c_lflag) code += 100;
  } catch (...) {
  }
  _exit(code);
}

TEST_F(WindowRuntimeTest, ResultsDialogIsAnsweredWithOneKeyOnARealTerminal) {
  TempRegistry registry;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) RunResultsDialogOnTheTerminal();

  std::string seen;
  // The key prompt is written once the terminal takes single keys.
  const bool prompted = ReadUntil(master, seen, "Enter: Cancel");
  if (prompted) {
    EXPECT_EQ(write(master, "l", 1), 1);
  }
  const int status = FinishChild(child, master, seen);

  ASSERT_TRUE(prompted) << seen;
  EXPECT_NE(seen.find("Warning:"), std::string::npos) << seen;
  // The terminal turns each line break into CR LF again.
  EXPECT_NE(seen.find("points at nothing\r\nNo datum point was found\r\n"), std::string::npos)
      << seen;
  EXPECT_NE(seen.find("[l] Extract Label"), std::string::npos) << seen;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

// The save prompt on a real terminal (with line editing): the child's exit code tells
// what ShowSave gave, 0 nothing, 1 "ok.sym", 2 anything else.
[[noreturn]] void RunSavePromptOnTheTerminal() {
  int code = 99;
  try {
    auto presenter = platform::TerminalPresenter::ForControllingTerminal();
    const auto chosen =
        presenter->ShowSave({u"Limner - Save Symbol File", u"a.sym", u"Symbol Files|*.sym"});
    code = !chosen ? 0 : *chosen == u"ok.sym" ? 1 : 2;
  } catch (...) {
  }
  _exit(code);
}

struct TypedCase {
  const char* name;
  std::vector<std::string> keys;  // each sent once the prompt for it has appeared
  int result;
};

class TypedOnATerminal : public WindowRuntimeTest,
                         public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedOnATerminal, CtrlDCancelsWhatWasTyped) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) RunSavePromptOnTheTerminal();
  std::string seen;
  bool prompted = true;
  std::size_t prompts = 0;
  for (const std::string& keys : GetParam().keys) {
    // Each answer waits for its own prompt, which ends with "> ".
    prompted = ReadUntilPrompts(master, seen, ++prompts);
    if (!prompted) break;
    // Keys typed as soon as the prompt shows reach the editor, not the terminal's own
    // line editing, which would swallow a Ctrl-D.
    termios settings{};
    EXPECT_EQ(tcgetattr(master, &settings), 0);
    EXPECT_EQ(settings.c_lflag & ICANON, 0u) << seen;
    EXPECT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  const int status = FinishChild(child, master, seen);
  ASSERT_TRUE(prompted) << seen;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), GetParam().result) << seen;
}

INSTANTIATE_TEST_SUITE_P(Keys, TypedOnATerminal,
                         ::testing::Values(TypedCase{"NameThenCtrlDCtrlD", {"name\x04\x04"}, 0},
                                           TypedCase{"CtrlDAtOnce", {"\x04"}, 0},
                                           TypedCase{"CtrlDInTheMiddle", {"na\x04me\r"}, 0},
                                           TypedCase{"TypedNameIsTaken", {"ok.sym\r"}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
