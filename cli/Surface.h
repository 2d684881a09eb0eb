#pragma once

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// What a person meets before any command runs: the version, the usage, help with
// examples, the words of the parser's errors, and the man page and shell completions
// that are generated from the same help text.
namespace cli {

// "limner 0.3.0 (v0.3.0-12-gabcdef)": the project version and, when built from git,
// the description of the commit.
std::string VersionText();

// Adds --version, the examples of each of `commands`, the exit codes and environment to
// the help, and the parser's error lines in limner's own words. Call once every
// command is added.
void PrepareSurface(CLI::App& app, const std::vector<CLI::App*>& commands);

// Answers what the parser would get wrong or does not know: no arguments (usage),
// `help [COMMAND]`, a mistyped command (with a suggestion), and the hidden generators
// `--man-page` and `--completion bash|zsh`. Returns the exit code when it answered.
std::optional<int> Preflight(CLI::App& app, int argc, char** argv);

// The nearest of `names` to `typed`, when it is near enough to be the one meant.
std::optional<std::string> Suggestion(const std::string& typed,
                                      const std::vector<std::string>& names);

std::string ManPage(CLI::App& app);
// Empty for a shell we do not know.
std::string Completion(CLI::App& app, const std::string& shell);

// Writes `text` to standard output; false, with the reason on stderr, when the text
// did not all get there (a full disk, a closed pipe).
bool WriteStandardOutput(const std::string& text);

}  // namespace cli
