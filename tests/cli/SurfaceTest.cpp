// What a person meets before a command runs: usage, help, version, typos, the words of
// the parser's errors, and the man page and completions made from the same help.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli/Surface.h"
#include "support/Ezdxf.h"
#include "support/LimnerRun.h"

namespace {

// The expected texts are fragments, not whole outputs, so wording around them can change without
// breaking a case.
struct SurfaceCase {
  const char* name;
  std::vector<std::string> arguments;
  int exitCode;
  std::string out;  // expected in stdout ("" for nothing asked)
  std::string err;  // expected in stderr
};

class Surface : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(Surface, AnswersAsAUsualToolDoes) {
  const SurfaceCase& c = GetParam();
  LimnerSandbox box;
  const auto run = box.Run(c.arguments);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
  // An empty expected text is found at position 0 of any output, so such a case puts no demand on
  // that stream.
  EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
  EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  // Every line on stderr is the program's own, so a log says who spoke.
  std::size_t start = 0;
  // Walks stderr line by line for failing runs only, and stops at a usage block, whose lines carry
  // no prefix. For "limner: a\nlimner: b\n", start goes 0, 10, 20 and the loop ends at the end of
  // the text.
  while (c.exitCode != 0 && start < run.err.size() && run.err.compare(start, 6, "usage:") != 0) {
    EXPECT_EQ(run.err.compare(start, 8, "limner: "), 0) << run.err.substr(start);
    // Without a further newline find returns npos, and adding 1 wraps it to 0. The break below
    // catches that; otherwise the walk would start over for ever.
    start = run.err.find('\n', start) + 1;
    if (start == 0) break;
  }
}

// BadValue expects two lines in one string, which also pins the help hint to come directly after
// the error.
INSTANTIATE_TEST_SUITE_P(
    Cases, Surface,
    ::testing::Values(
        SurfaceCase{"NoArgumentsGiveUsage", {}, 2, "", "usage: limner COMMAND"},
        SurfaceCase{"TypoSuggestsTheCommand",
                    {"extrct", "a.dxf"},
                    2,
                    "",
                    "limner: unknown command 'extrct'; did you mean 'extract'?\n"},
        SurfaceCase{"FarTypoPointsToHelp", {"frobnicate"}, 2, "", "see 'limner --help'"},
        SurfaceCase{"HelpAlone", {"help"}, 0, "extract", ""},
        SurfaceCase{"HelpOfACommandHasExamples",
                    {"help", "extract"},
                    0,
                    "limner extract resistor.dxf --batch -o resistor.sym",
                    ""},
        SurfaceCase{"HelpFlagHasExitCodes", {"--help"}, 0, "Exit status:", ""},
        SurfaceCase{"HelpOfAMistypedCommand", {"help", "shwo"}, 2, "", "did you mean 'show'?"},
        SurfaceCase{"Version", {"--version"}, 0, "limner 0.", ""},
        SurfaceCase{"ShortVersion", {"-V"}, 0, "limner 0.", ""},
        SurfaceCase{"BadValue",
                    {"extract", "a.dxf", "--choose", "maybe"},
                    2,
                    "",
                    "limner: --choose: maybe not in {symbol,label,cancel}\nlimner: see 'limner "
                    "extract --help'"},
        SurfaceCase{"UnknownFlag", {"show", "--frob", "x.sym"}, 2, "", "limner: "},
        SurfaceCase{"MissingDrawing", {"extract"}, 2, "", "DRAWING is required"},
        SurfaceCase{"UnknownShell", {"--completion", "fish"}, 2, "", "bash or zsh"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty optional in meant says that no suggestion may be made at all, which is different from
// suggesting an empty name.
struct SuggestionCase {
  const char* name;
  std::string typed;
  std::optional<std::string> meant;
};

class SuggestionTest : public ::testing::TestWithParam<SuggestionCase> {};

TEST_P(SuggestionTest, NearNamesAreSuggestedFarOnesAreNot) {
  // Holds both register and unregister so that one typo can resemble two names: "unregistr" is one
  // letter from unregister but three edits from register, and the nearer must win.
  const std::vector<std::string> names = {"register", "unregister", "toggle-all-as-parts",
                                          "extract", "show"};
  EXPECT_EQ(cli::Suggestion(GetParam().typed, names), GetParam().meant);
}

// "toggle" is 13 characters short of its command, so a limit on edit distance alone would reject
// it; the Start case requires the beginning of a name to count too. "x" shows that very short
// input gets no guess.
INSTANTIATE_TEST_SUITE_P(Cases, SuggestionTest,
                         ::testing::Values(SuggestionCase{"DroppedLetter", "extrct", "extract"},
                                           SuggestionCase{"SwappedLetters", "shwo", "show"},
                                           SuggestionCase{"Capitals", "EXTRACT", "extract"},
                                           SuggestionCase{"Start", "toggle", "toggle-all-as-parts"},
                                           SuggestionCase{"NearestOfTwo", "unregistr",
                                                          "unregister"},
                                           SuggestionCase{"TooFar", "banana", std::nullopt},
                                           SuggestionCase{"TooShortToGuess", "x", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// The man page is read by man itself: a broken request shows up as a warning.
TEST(ManPage, ManReadsItWithoutWarningsAndItShowsEveryCommandAndExample) {
  // The shell returns non-zero when man isn't installed, and the test is then skipped, not failed.
  if (std::system("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs man";
  LimnerSandbox box;
  const auto page = box.Run({"--man-page"});
  ASSERT_EQ(page.exitCode, 0) << page.err;
  // The temporary stream closes at the end of this statement, so the page is fully on disk before
  // man opens it.
  std::ofstream(box.Folder() / "limner.1") << page.out;
  // The wide MANWIDTH keeps long examples on one line, where a plain search can find them, and col
  // -b removes the overstriking used for bold and underline. The pipeline's status is that of col,
  // so complaints from man are caught through warnings.txt instead.
  const std::string command = "cd " + box.Folder().string() +
                              " && MANWIDTH=200 man --warnings -l limner.1 2>warnings.txt "
                              "| col -b > rendered.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFileBytes(box.Folder() / "warnings.txt"), "");
  const std::string rendered = ReadFileBytes(box.Folder() / "rendered.txt");
  for (const char* wanted :
       {"toggle-all-as-parts", "--out-dir DIR", "--choose symbol|label|cancel",
        "limner extract resistor.dxf --batch -o resistor.sym", "LIMNER_REGISTRY", "EXIT STATUS"}) {
    EXPECT_NE(rendered.find(wanted), std::string::npos) << wanted << "\n" << rendered;
  }
}

// A trailing space in line matters: "extract " asks for the next word, while "extract" would still
// be completing the command itself.
struct CompletionCase {
  const char* name;
  std::string line;  // the words typed so far; the last one is being completed
  std::vector<std::string> offered;
  std::vector<std::string> notOffered;
};

class BashCompletion : public ::testing::TestWithParam<CompletionCase> {};

// Sources the generated script in bash and asks it as bash's completion would.
TEST_P(BashCompletion, OffersCommandsFlagsAndTheirValues) {
  const CompletionCase& c = GetParam();
  LimnerSandbox box;
  const auto script = box.Run({"--completion", "bash"});
  ASSERT_EQ(script.exitCode, 0) << script.err;
  std::ofstream(box.Folder() / "limner.bash") << script.out;
  // These two files and the folder are the candidates for path completion. Their different kinds
  // let a case show that a drawing, a symbol or a folder is offered only where it fits.
  std::ofstream(box.Folder() / "one.dxf") << "";
  std::ofstream(box.Folder() / "two.sym") << "";
  std::filesystem::create_directory(box.Folder() / "outdir");
  // Sets the variables bash would set before calling the completion function. An array literal
  // drops a trailing space, so an empty word is appended for it: "extract " gives (limner extract
  // '') with COMP_CWORD 2, while "ex" gives (limner ex) with COMP_CWORD 1. The cd comes first
  // because paths are completed from the current folder.
  std::ofstream(box.Folder() / "ask.sh")
      << "cd \"$(dirname \"$0\")\"\nsource ./limner.bash\nCOMP_WORDS=(limner " << c.line
      << ")\n[[ \"" << c.line << "\" == *' ' ]] && COMP_WORDS+=('')\n"
      << "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n_limner\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
  const auto asked = RunProgram("/bin/bash", {(box.Folder() / "ask.sh").string()});
  ASSERT_EQ(asked.exitCode, 0) << asked.err;
  for (const auto& word : c.offered) {
    // Newlines on both sides make this a match of a whole line, and the one put in front lets the
    // first line match too. An offer of "outdir/" would therefore not count as "outdir".
    EXPECT_NE(("\n" + asked.out).find("\n" + word + "\n"), std::string::npos) << word << " not in\n"
                                                                              << asked.out;
  }
  for (const auto& word : c.notOffered) {
    EXPECT_EQ(("\n" + asked.out).find("\n" + word + "\n"), std::string::npos) << word << " in\n"
                                                                              << asked.out;
  }
}

// The last two cases differ in whether the flag takes a value: after --batch the next word is
// still the drawing, while after --out-dir it is that flag's folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, BashCompletion,
    ::testing::Values(
        CompletionCase{"Commands", "ex", {"extract"}, {"show"}},
        CompletionCase{"FlagsOfTheCommand", "extract --o", {"--output", "--out-dir"}, {"--json"}},
        CompletionCase{
            "ValuesOfAChoice", "extract x.dxf --choose ", {"symbol", "label", "cancel"}, {}},
        CompletionCase{"DrawingsForExtract", "extract ", {"one.dxf", "outdir"}, {"two.sym"}},
        CompletionCase{"SymbolsForShow", "show ", {"two.sym"}, {"one.dxf"}},
        CompletionCase{"AfterAFlagComesTheDrawing", "extract --batch ", {"one.dxf"}, {"two.sym"}},
        CompletionCase{"FoldersForOutDir", "extract one.dxf --out-dir ", {"outdir"}, {"one.dxf"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(Show, FlagsAreJsonBooleans) {
  LimnerSandbox box;
  const auto drawing = box.Example("resistor.dxf");
  ASSERT_EQ(box.Run({"extract", drawing.string(), "--batch", "-o", "r.sym"}).exitCode, 0);
  const auto shown = box.Run({"show", "r.sym", "--json"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  const auto json = nlohmann::json::parse(shown.out);
  // Compares whole objects, so a missing or additional flag fails as well. In this library the
  // number 1 doesn't equal true, so flags written as numbers would fail; key order plays no part.
  EXPECT_EQ(json["flags"], nlohmann::json::parse(
                               R"({"ClassFlag5": true, "ClassFlag6": false, "ClassFlag7": true})"));
}

struct OutputFault {
  const char* name;
  std::vector<std::string> arguments;
};

class OutputFaultTest : public ::testing::TestWithParam<OutputFault> {};

// Standard output to a full disk or a closed pipe is a failed run, never a silent 0.
TEST_P(OutputFaultTest, FullDiskAndClosedPipeAreErrors) {
  LimnerSandbox box;
  const auto drawing = box.Example("resistor.dxf");
  // Writes r.sym for the cases that show a symbol; the help and man page cases don't read it.
  ASSERT_EQ(box.Run({"extract", drawing.string(), "--batch", "-o", "r.sym"}).exitCode, 0);
  std::string command;
  // Single quotes keep the shell from splitting or expanding an argument, so an argument in the
  // table must not contain one itself.
  for (const auto& argument : GetParam().arguments) command += " '" + argument + "'";
  // The redirections below need a real shell command line, so the working folder and the registry
  // path are set here by hand.
  const std::string limner = std::string("cd ") + box.Folder().string() +
                             " && LIMNER_REGISTRY=" + box.Registry().string() + " " +
                             LIMNER_CLI_PATH + command;
  // Every write to /dev/full fails for lack of space. Short output may sit in a buffer until it is
  // flushed, so the program has to notice a failure at that late point too.
  const auto full = RunProgram("/bin/sh", {"-c", limner + " > /dev/full"});
  EXPECT_NE(full.exitCode, 0);
  EXPECT_NE(full.err.find("limner: cannot write to standard output"), std::string::npos)
      << full.err;
  // A reader that is gone before the first byte: the pipe's read end is closed.
  const auto closed = RunProgram(
      test_support::kSystemPython,
      {"-c",
       "import os, subprocess, sys\nr, w = os.pipe()\nos.close(r)\n"
       "sys.exit(0 if subprocess.run(['/bin/sh', '-c', sys.argv[1]], stdout=w).returncode == 0 "
       "else 1)",
       limner});
  EXPECT_NE(closed.exitCode, 0);
}

// Covers plain text, JSON, help and the man page, so that output made before any command runs is
// held to the same rule.
INSTANTIATE_TEST_SUITE_P(Commands, OutputFaultTest,
                         ::testing::Values(OutputFault{"Show", {"show", "r.sym"}},
                                           OutputFault{"ShowJson", {"show", "r.sym", "--json"}},
                                           OutputFault{"Help", {"help", "extract"}},
                                           OutputFault{"ManPage", {"--man-page"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// zsh reads the generated script without a syntax error, quotes in the help included.
TEST(ZshCompletion, IsValidZsh) {
  if (std::system("command -v zsh >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs zsh";
  LimnerSandbox box;
  const auto script = box.Run({"--completion", "zsh"});
  ASSERT_EQ(script.exitCode, 0) << script.err;
  // Inside a single-quoted shell string an apostrophe has to close the string, add an escaped
  // quote and open it again. Finding that sequence proves the help text still contains an
  // apostrophe, without which the syntax check would not exercise the quoting.
  ASSERT_NE(script.out.find("library\'\\''s registration"), std::string::npos) << script.out;
  std::ofstream(box.Folder() / "_limner") << script.out;
  // With -n zsh parses the script without running it, so this checks syntax and not what the
  // completion offers.
  const auto checked = RunProgram("/usr/bin/zsh", {"-n", (box.Folder() / "_limner").string()});
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
}

}  // namespace
