// limner extract with a person at a real terminal (a pseudo-terminal): keys typed
// ahead, Ctrl-Z and fg, line editing, the replace question, flags that answer.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "support/LimnerRun.h"

namespace {

namespace fs = std::filesystem;

// A program on the slave side of a pseudo-terminal, driven through the master.
class Terminal {
 public:
  // Runs `argv` in `folder` with the sandbox's registry, as its session's terminal.
  Terminal(const LimnerSandbox& box, std::vector<std::string> argv) {
    std::vector<std::string> env = {"LIMNER_REGISTRY=" + box.Registry().string(),
                                    "TERM=xterm",
                                    "LC_ALL=C.UTF-8",
                                    "HOME=" + box.Folder().string(),
                                    "PATH=/usr/bin:/bin",
                                    "PS1=$ "};
    winsize size{};
    size.ws_row = 40;
    size.ws_col = 100;
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ == 0) {
      if (chdir(box.Folder().c_str()) != 0) _exit(127);
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      std::vector<char*> envp;
      for (auto& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      execve(args[0], args.data(), envp.data());
      _exit(127);
    }
  }
  ~Terminal() {
    if (child_ > 0 && !exited_) {
      kill(child_, SIGKILL);
      Wait();
    }
    if (master_ >= 0) close(master_);
  }

  // Reads the terminal until `wanted` has appeared after what was already matched;
  // the deadline only keeps a broken build from hanging the run.
  bool SeeNext(const std::string& wanted) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      const auto found = seen_.find(wanted, matched_);
      if (found != std::string::npos) {
        matched_ = found + wanted.size();
        return true;
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd request{master_, POLLIN, 0};
      if (poll(&request, 1, 200) <= 0) continue;
      char buffer[1024];
      const ssize_t count = read(master_, buffer, sizeof buffer);
      if (count <= 0) {  // the child closed the terminal
        closed_ = true;
        return false;
      }
      seen_.append(buffer, static_cast<std::size_t>(count));
    }
  }
  // One write: the keys reach the terminal's input queue together.
  void Type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  int Wait() {
    // Drain what is left so that the child never blocks on a full terminal.
    SeeNext("\x01never\x01");
    int status = 0;
    pid_t reaped = waitpid(child_, &status, WNOHANG);
    // The terminal closes as the child exits, a moment before it can be reaped: a
    // loaded machine must not turn that moment into a kill.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (reaped == 0 && closed_ && std::chrono::steady_clock::now() < deadline) {
      usleep(10 * 1000);
      reaped = waitpid(child_, &status, WNOHANG);
    }
    if (reaped == 0) {
      // Still there with its terminal open: stuck waiting for a key it never got.
      kill(child_, SIGKILL);
      waitpid(child_, &status, 0);
    }
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const std::string& Seen() const { return seen_; }
  pid_t Child() const { return child_; }
  int Master() const { return master_; }

 private:
  int master_ = -1;
  pid_t child_ = -1;
  bool exited_ = false;
  bool closed_ = false;
  std::string seen_;
  std::size_t matched_ = 0;
};

std::vector<std::string> Extract(const std::string& drawing, std::vector<std::string> more = {}) {
  std::vector<std::string> argv = {LIMNER_CLI_PATH, "extract", drawing};
  argv.insert(argv.end(), more.begin(), more.end());
  return argv;
}

constexpr char kSavePrompt[] = "Tab completes):";
constexpr char kResultsPrompt[] = "Enter: Cancel";

TEST(TerminalRun, KeysTypedAheadDoNotAnswerTheNextDialog) {
  LimnerSandbox box;
  box.Example("findings.dxf");
  Terminal terminal(box, Extract("findings.dxf"));
  ASSERT_TRUE(terminal.SeeNext(kResultsPrompt)) << terminal.Seen();
  // "l" answers the results dialog; the Enter behind it would have taken the preset.
  terminal.Type("l\r");
  ASSERT_TRUE(terminal.SeeNext(kSavePrompt)) << terminal.Seen();
  terminal.Type("typed\r");
  EXPECT_EQ(terminal.Wait(), 0) << terminal.Seen();
  EXPECT_TRUE(fs::exists(box.Folder() / "typed.sym"));
  EXPECT_FALSE(fs::exists(box.Folder() / "fuse.sym"));
}

TEST(TerminalRun, SingleKeysAgainAfterCtrlZAndFg) {
  LimnerSandbox box;
  box.Example("findings.dxf");
  Terminal shell(box, {"/bin/bash", "--norc", "--noprofile", "-i"});
  ASSERT_TRUE(shell.SeeNext("$ ")) << shell.Seen();
  shell.Type(std::string(LIMNER_CLI_PATH) + " extract findings.dxf -o after-fg.sym\r");
  ASSERT_TRUE(shell.SeeNext(kResultsPrompt)) << shell.Seen();
  shell.Type("\x1a");  // Ctrl-Z
  ASSERT_TRUE(shell.SeeNext("Stopped")) << shell.Seen();
  shell.Type("fg\r");
  ASSERT_TRUE(shell.SeeNext("extract findings.dxf")) << shell.Seen();
  // One key, no Enter: only a terminal in single-key mode hands it over.
  shell.Type("l");
  EXPECT_TRUE(shell.SeeNext("wrote ")) << shell.Seen();
  shell.Type("exit\r");
  EXPECT_EQ(shell.Wait(), 0) << shell.Seen();
  EXPECT_TRUE(fs::exists(box.Folder() / "after-fg.sym")) << shell.Seen();
}

// Some shells put their own terminal settings back while a job is stopped and leave
// them so on fg; the dialog must take single keys again when it is continued.
TEST(TerminalRun, SingleKeysAgainAfterStopAndContinueWithTheShellsSettings) {
  LimnerSandbox box;
  box.Example("findings.dxf");
  Terminal terminal(box, Extract("findings.dxf", {"-o", "continued.sym"}));
  ASSERT_TRUE(terminal.SeeNext(kResultsPrompt)) << terminal.Seen();
  ASSERT_EQ(kill(terminal.Child(), SIGSTOP), 0);
  termios settings{};
  ASSERT_EQ(tcgetattr(terminal.Master(), &settings), 0);
  settings.c_lflag |= ICANON | ECHO;
  ASSERT_EQ(tcsetattr(terminal.Master(), TCSANOW, &settings), 0);
  ASSERT_EQ(kill(terminal.Child(), SIGCONT), 0);
  ASSERT_TRUE(terminal.SeeNext("")) << terminal.Seen();
  // One key, no Enter: only a terminal in single-key mode hands it over.
  terminal.Type("l");
  ASSERT_TRUE(terminal.SeeNext("wrote ")) << terminal.Seen();
  EXPECT_EQ(terminal.Wait(), 0) << terminal.Seen();
}

struct EditCase {
  const char* name;
  std::string keys;  // typed at the file-name prompt, Enter included
  std::string written;
};

class LineEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditing, TheFileNamePromptEditsCompletesAndAddsTheExtension) {
  const EditCase& c = GetParam();
  LimnerSandbox box;
  box.Example("resistor.dxf");
  fs::create_directory(box.Folder() / "outfolder");
  Terminal terminal(box, Extract("resistor.dxf"));
  ASSERT_TRUE(terminal.SeeNext(kSavePrompt)) << terminal.Seen();
  terminal.Type(c.keys);
  EXPECT_EQ(terminal.Wait(), 0) << terminal.Seen();
  EXPECT_TRUE(fs::is_regular_file(box.Folder() / c.written)) << terminal.Seen();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditing,
    ::testing::Values(EditCase{"TypedNameGetsSym", "mine\r", "mine.sym"},
                      EditCase{"OwnExtensionStays", "mine.dxs\r", "mine.dxs"},
                      EditCase{"ArrowKeysMoveTheCursor", "abc\x1b[D\x1b[DX\r", "aXbc.sym"},
                      EditCase{"CtrlAGoesHome",
                               "bc\x01"
                               "a\r",
                               "abc.sym"},
                      EditCase{"BackspaceDeletes",
                               "abd\x7f"
                               "c\r",
                               "abc.sym"},
                      EditCase{"TabCompletesFolders", "outf\tname\r", "outfolder/name.sym"},
                      EditCase{"EnterKeepsThePreset", "\r", "resistor.sym"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReplaceCase {
  const char* name;
  std::string answer;
  bool replaced;
};

class ReplaceQuestion : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceQuestion, AnExistingFileIsReplacedOnlyOnYes) {
  const ReplaceCase& c = GetParam();
  LimnerSandbox box;
  box.Example("resistor.dxf");
  std::ofstream(box.Folder() / "old.sym") << "keep me\n";
  Terminal terminal(box, Extract("resistor.dxf"));
  ASSERT_TRUE(terminal.SeeNext(kSavePrompt)) << terminal.Seen();
  terminal.Type("old\r");
  ASSERT_TRUE(terminal.SeeNext("replace old.sym? [y/N] ")) << terminal.Seen();
  terminal.Type(c.answer);
  if (!c.replaced) {
    // Asked again; Ctrl-D cancels the dialog.
    ASSERT_TRUE(terminal.SeeNext(kSavePrompt)) << terminal.Seen();
    terminal.Type("\x04");
  }
  EXPECT_EQ(terminal.Wait(), c.replaced ? 0 : 1) << terminal.Seen();
  EXPECT_EQ(ReadFileBytes(box.Folder() / "old.sym") == "keep me\n", !c.replaced);
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplaceQuestion,
                         ::testing::Values(ReplaceCase{"Yes", "y", true},
                                           ReplaceCase{"CapitalYes", "Y", true},
                                           ReplaceCase{"No", "n", false},
                                           ReplaceCase{"EnterIsNo", "\r", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FlagCase {
  const char* name;
  std::vector<std::string> flags;
  std::string written;
};

class FlagsOnATerminal : public ::testing::TestWithParam<FlagCase> {};

// Flags that answer a dialog are not asked again: the run ends without a key pressed.
TEST_P(FlagsOnATerminal, AnswerTheirDialogsWithoutAsking) {
  const FlagCase& c = GetParam();
  LimnerSandbox box;
  box.Example("findings.dxf");
  fs::create_directory(box.Folder() / "outdir");
  Terminal terminal(box, Extract("findings.dxf", c.flags));
  EXPECT_EQ(terminal.Wait(), 0) << terminal.Seen();
  EXPECT_TRUE(fs::is_regular_file(box.Folder() / c.written)) << terminal.Seen();
  EXPECT_EQ(terminal.Seen().find("Tab completes"), std::string::npos) << terminal.Seen();
}

INSTANTIATE_TEST_SUITE_P(
    Flags, FlagsOnATerminal,
    ::testing::Values(FlagCase{"ChooseAndOutput", {"--choose", "label", "-o", "x.sym"}, "x.sym"},
                      FlagCase{"ChooseAndOutDir",
                               {"--choose", "label", "--out-dir", "outdir"},
                               "outdir/fuse.sym"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalRun, NoInputFailsWhereAQuestionWouldBeNeeded) {
  LimnerSandbox box;
  box.Example("findings.dxf");
  Terminal terminal(box, Extract("findings.dxf", {"--no-input", "--choose", "label"}));
  EXPECT_EQ(terminal.Wait(), 1) << terminal.Seen();
  EXPECT_NE(terminal.Seen().find("pass -o FILE or --out-dir DIR"), std::string::npos)
      << terminal.Seen();
  EXPECT_FALSE(fs::exists(box.Folder() / "fuse.sym"));
}

}  // namespace

namespace {

// A failed write is told as what happened to which file; the reporter's own line
// (procedure, number, source) is only for -v.
TEST(TerminalRun, AFailedWriteSaysWhichFileAndWhy) {
  LimnerSandbox box;
  box.Example("resistor.dxf");
  for (const bool verbose : {false, true}) {
    std::vector<std::string> more;
    if (verbose) more.push_back("-v");
    Terminal terminal(box, Extract("resistor.dxf", more));
    ASSERT_TRUE(terminal.SeeNext(kSavePrompt)) << terminal.Seen();
    terminal.Type("missing/x\r");
    EXPECT_EQ(terminal.Wait(), 1) << terminal.Seen();
    EXPECT_NE(terminal.Seen().find("cannot write missing/x.sym: no such folder missing/"),
              std::string::npos)
        << terminal.Seen();
    EXPECT_EQ(terminal.Seen().find("SaveSymbol") != std::string::npos, verbose) << terminal.Seen();
  }
}

}  // namespace
