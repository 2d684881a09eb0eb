/*
 * Produces the text around the commands from the parser's own description of them: version, usage,
 * help footers, error lines, man page and shell completions. Two static tables, the examples and
 * the closing sections, feed both the help and the man page, so a change there shows in both.
 * Preflight sees the raw arguments first and either answers them with an exit code or leaves them
 * to the parser. The generators walk the subcommands and options through the same small helpers,
 * so they need an app whose commands and options are already added.
 */
#include "cli/Surface.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "cli/Commands.h"

#ifndef LIMNER_VERSION
#define LIMNER_VERSION "0.0.0"
#endif
#ifndef LIMNER_GIT_DESCRIBE
#define LIMNER_GIT_DESCRIBE ""
#endif

namespace cli {
namespace {

// Both pointers refer to string literals, which live as long as the program, so nothing is owned
// here.
struct Example {
  const char* command;
  const char* what;
};

// The examples of each command, shown by its --help and in the man page.
const std::map<std::string, std::vector<Example>>& Examples() {
  // The keys are looked up by subcommand name, so renaming a command means renaming its key; a key
  // that matches no command is simply not shown. Within a command the examples appear in the order
  // given here.
  static const std::map<std::string, std::vector<Example>> examples = {
      {"extract",
       {{"limner extract resistor.dxf", "ask on the terminal what to extract and where to save it"},
        {"limner extract resistor.dxf --batch -o resistor.sym", "ask nothing; write resistor.sym"},
        {"limner extract tag-label.dxf --choose label --out-dir labels/",
         "extract a label under its suggested name into labels/"},
        {"limner extract sheet.dxf --window 0,0,200,100 --layer CLASS --layer SYMBOL -o r.sym",
         "extract only part of a drawing"},
        {"limner extract resistor.dxf --batch -o r.sym --report -",
         "also print a JSON account of the run"},
        {"limner extract library/ --out-dir symbols/ --choose symbol",
         "convert every drawing under library/ into symbols/, in the same subfolders"}}},
      {"show",
       {{"limner show resistor.sym", "what the symbol file holds"},
        {"limner show resistor.sym --json", "the same as JSON"},
        {"limner show resistor.sym --png resistor.png --size 800",
         "draw it: datum, connector parts and caption"},
        {"limner show resistor.sym --svg -", "draw it as SVG to standard output"}}},
      {"index",
       {{"limner index symbols/", "write symbols/index.html, a page of every symbol file there"},
        {"limner extract library/ --out-dir symbols/ --choose symbol --preview --report run.jsonl"
         " && limner index symbols/ --report run.jsonl",
         "convert a library with pictures, then see it with its findings"}}},
      {"register",
       {{"limner register", "register the command library installed with limner"},
        {"limner register --library build/lib/KT380LMSymbolExtract.so",
         "register another build of it"}}},
      {"unregister", {{"limner unregister", "remove the registration"}}},
      {"toggle-all-as-parts",
       {{"limner toggle-all-as-parts", "switch the option and print its new state"}}},
  };
  return examples;
}

struct Section {
  const char* title;
  // Pairs of a name and its meaning, printed in this order.
  std::vector<std::pair<const char*, const char*>> items;
};

// Exit codes and environment: the end of the main help and sections of the man page.
const std::vector<Section>& Sections() {
  // Titles are in capitals, as man page headings are; SectionsText lowers them for the help.
  static const std::vector<Section> sections = {
      {"EXIT STATUS",
       {{"0", "a file was written (for show: the file was read; for several drawings: every one)"},
        {"1",
         "the command ended without writing a file (for several drawings: some were not written)"},
        {"2", "usage error: an unknown command or flag, a bad value"},
        {"3", "the drawing could not be read (for several drawings: some could not be read)"},
        {"4", "a file was written, but the report (--report FILE) could not be"}}},
      {"ENVIRONMENT",
       {{"LIMNER_REGISTRY", "the per-user registry file"},
        {"XDG_CONFIG_HOME",
         "where the registry is when LIMNER_REGISTRY is not set "
         "($XDG_CONFIG_HOME/limner/registry.sqlite, default ~/.config/limner/registry.sqlite)"},
        {"LIMNER_LIBRARY", "the command library to use instead of the one installed with limner"}}},
  };
  return sections;
}

std::string ExamplesText(const std::vector<Example>& examples) {
  std::string text = "Examples:\n";
  for (const Example& example : examples) {
    text += std::string("  ") + example.command + "\n      " + example.what + "\n";
  }
  return text;
}

// Lays the sections out for the help. Only the letters after the first are lowered, so "EXIT
// STATUS" becomes "Exit status:". The title must not be empty, because the range starts one past
// its beginning.
std::string SectionsText() {
  std::string text;
  for (const Section& section : Sections()) {
    std::string title = section.title;
    std::transform(title.begin() + 1, title.end(), title.begin() + 1,
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    text += "\n" + title + ":\n";
    for (const auto& [name, meaning] : section.items) {
      text += std::string("  ") + name + "  " + meaning + "\n";
    }
  }
  return text;
}

// With a filter, get_subcommands looks at the subcommands that were added; without one it gives
// those that were parsed. CLI11 hides a subcommand whose group is empty, and so do the usage, the
// man page and the completions built on this.
std::vector<CLI::App*> Commands(CLI::App& app) {
  return app.get_subcommands([](CLI::App* sub) { return !sub->get_group().empty(); });
}

std::vector<std::string> CommandNames(CLI::App& app) {
  std::vector<std::string> names;
  for (CLI::App* sub : Commands(app)) names.push_back(sub->get_name());
  return names;
}

// An empty group hides an option in CLI11's help, so it is left out here too. Positionals are
// included, and callers tell them apart with get_positional.
std::vector<const CLI::Option*> Options(const CLI::App& command) {
  std::vector<const CLI::Option*> options;
  for (const CLI::Option* option :
       command.get_options([](const CLI::Option* o) { return !o->get_group().empty(); })) {
    options.push_back(option);
  }
  return options;
}

// A flag expects no items; its type size says nothing.
bool TakesValue(const CLI::Option& option) { return option.get_items_expected_max() > 0; }

// Text inside a single-quoted shell word.
std::string ShellQuoted(const std::string& text) {
  // A single-quoted word cannot contain a quote, so each one closes the word, adds an escaped
  // quote and opens the word again: don't becomes don'\''t.
  std::string out;
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out;
}

// Short names come first, as in "-o, --output". CLI11 stores them without dashes, so the dashes
// are put back. A purely positional option yields an empty list.
std::vector<std::string> Names(const CLI::Option& option) {
  std::vector<std::string> names;
  for (const auto& name : option.get_snames()) names.push_back("-" + name);
  for (const auto& name : option.get_lnames()) names.push_back("--" + name);
  return names;
}

// The values an option accepts, when it names them ("{symbol,label,cancel}").
std::vector<std::string> Choices(const CLI::Option& option) {
  // CLI11 shows a set of allowed values in the type name, between braces. A type name without both
  // braces gives an empty list, which KindOf takes as "not a choice".
  const std::string type = option.get_type_name();
  const auto open = type.find('{');
  const auto close = type.find('}', open);
  std::vector<std::string> choices;
  if (open == std::string::npos || close == std::string::npos) return choices;
  std::string list = type.substr(open + 1, close - open - 1);
  std::size_t start = 0;
  // For "symbol,label" the first pass finds the comma at 6 and takes "symbol"; the second starts
  // at 7, finds no comma, so the end at 12 serves as one, and takes "label"; start is then 13 and
  // the loop ends. Empty items are dropped.
  while (start <= list.size()) {
    const auto comma = std::min(list.find(',', start), list.size());
    if (comma > start) choices.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return choices;
}

// What can be offered for a value; it decides the completion action and, in part, the name a value
// gets in the man page.
enum class ValueKind { Choice, Folder, DrawingFile, SymbolFile, AnyFile, Text };

// The order of the tests counts: an option that lists its values is a Choice whatever its name,
// and a directory type wins over the name tests below.
ValueKind KindOf(const CLI::Option& option) {
  if (!Choices(option).empty()) return ValueKind::Choice;
  const std::string type = option.get_type_name();
  if (type.find("DIR") != std::string::npos) return ValueKind::Folder;
  // get_name gives the first long name with its dashes, or the bare name of a positional, so an
  // option that also has a short form is matched by its long one.
  const std::string name = option.get_name();
  if (name == "DRAWING") return ValueKind::DrawingFile;
  if (name == "FILE" || name == "--output") return ValueKind::SymbolFile;
  if (name == "--window" || name == "--layer" || name == "--choose") return ValueKind::Text;
  return ValueKind::AnyFile;
}

// What a value is called in the synopsis of an option.
std::string MetaName(const CLI::Option& option) {
  // Allowed values are joined with bars, as in symbol|label|cancel.
  const auto choices = Choices(option);
  if (!choices.empty()) {
    std::string text;
    for (const auto& choice : choices) text += (text.empty() ? "" : "|") + choice;
    return text;
  }
  if (option.get_positional()) return option.get_name(true);
  switch (KindOf(option)) {
    case ValueKind::Folder:
      return "DIR";
    case ValueKind::SymbolFile:
    case ValueKind::AnyFile:
      return "FILE";
    default:
      break;
  }
  // Long names are stored without dashes, so --layer gives LAYER. The window is the exception: its
  // value has four parts, so their pattern says more than the name would.
  std::string name = option.get_lnames().empty() ? option.get_name() : option.get_lnames().front();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name == "WINDOW" ? "X1,Y1,X2,Y2" : name;
}

// Our own words, one per line and each beginning with the program's name, for the
// parser's errors.
std::string FailureMessage(const CLI::App* app, const CLI::Error& error) {
  std::string what = error.what();
  // The first letter is lowered only when a small letter follows, so "The following" becomes "the
  // following" while a name in capitals, such as FILE, stays as it is.
  if (what.size() > 1 && std::isupper(static_cast<unsigned char>(what[0])) &&
      std::islower(static_cast<unsigned char>(what[1]))) {
    what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
  }
  std::string text;
  // Each line of the parser's message gets the program's name in front, and blank lines are
  // dropped.
  std::size_t start = 0;
  while (start < what.size()) {
    const auto end = std::min(what.find('\n', start), what.size());
    if (end > start) text += "limner: " + what.substr(start, end - start) + "\n";
    start = end + 1;
  }
  // Without a filter get_subcommands gives the parsed subcommands, so an error inside show points
  // to 'limner show --help' and one before any command to 'limner --help'.
  std::string command = "limner";
  for (const CLI::App* sub : app->get_subcommands()) command += " " + sub->get_name();
  return text + "limner: see '" + command + " --help'\n";
}

std::string Usage(CLI::App& app) {
  std::string text = "usage: limner COMMAND [OPTIONS]\n       limner --help | --version\n\n";
  text += "Commands:\n";
  for (CLI::App* sub : Commands(app)) {
    std::string name = sub->get_name();
    // Pads to 22 columns, but leaves at least two spaces after a longer name: "show" is filled up
    // to 22, while a name of 25 letters would take 27 and push its description to the right.
    name.resize(std::max<std::size_t>(name.size() + 2, 22), ' ');
    text += "  " + name + sub->get_description() + "\n";
  }
  return text + "\nRun 'limner COMMAND --help' for its options and examples.\n";
}

bool WriteTo(std::FILE* stream, const std::string& text, const char* name) {
  // Cleared so that an error left by an earlier call is not reported as the reason for this one.
  errno = 0;
  const bool all = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  // The flush is part of the test: output is buffered, so a full disk may show only when the
  // buffer is written out.
  if (all && std::fflush(stream) == 0 && !std::ferror(stream)) return true;
  // Taken before fprintf, which may change errno itself.
  const int reason = errno;
  std::fprintf(stderr, "limner: cannot write to %s: %s\n", name,
               reason ? std::strerror(reason) : "write error");
  return false;
}

// Says one line when a near name is found and points to the help otherwise; both are usage errors.
int Unknown(CLI::App& app, const std::string& typed) {
  std::string text = "limner: unknown command '" + typed + "'";
  if (const auto near = Suggestion(typed, CommandNames(app))) {
    text += "; did you mean '" + *near + "'?\n";
  } else {
    text += "\nlimner: see 'limner --help' for the commands\n";
  }
  std::fputs(text.c_str(), stderr);
  return kExitUsage;
}

// Edit distance with transpositions of neighbours, as typing slips usually are.
std::size_t Distance(const std::string& a, const std::string& b) {
  // d[i][j] is the cost of turning the first i bytes of a into the first j bytes of b. The extra
  // row and column stand for the empty prefix, where the cost is the length of the other one.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two swapped neighbours count as one slip, not two: for "shwo" and "show", d[4][4] becomes
      // d[2][2] + 1 = 1. The checks on i and j keep the indexes two back in range.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

std::string Lower(std::string text) {
  // The lambda takes an unsigned char because tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Escapes text for the man page: a backslash would start a roff escape, and a bare hyphen may be
// set as a typographic one, which breaks flags that a reader copies or searches for.
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // A line that begins with a dot or an apostrophe is a roff request; the zero-width \& in front
  // keeps it as text.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// The single space matters to the completions, where both shells split these lists at spaces.
std::string Words(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// The program's one-line description without the name in front of it.
std::string Summary(const CLI::App& app) {
  // rfind with position 0 tests only the start of the text; 8 is the length of "limner: ".
  std::string text = app.get_description();
  if (text.rfind("limner: ", 0) == 0) text.erase(0, 8);
  return text;
}

}  // namespace

std::string VersionText() {
  std::string text = std::string("limner ") + LIMNER_VERSION;
  const std::string described = LIMNER_GIT_DESCRIBE;
  // The comparison is exact: version 0.3.0 with the description "0.3.0" is said once, but "v0.3.0"
  // differs and gives "limner 0.3.0 (v0.3.0)".
  if (!described.empty() && described != LIMNER_VERSION) text += " (" + described + ")";
  return text;
}

void PrepareSurface(CLI::App& app, const std::vector<CLI::App*>& commands) {
  app.name("limner");
  app.set_version_flag("-V,--version", VersionText(), "print the version and exit");
  app.failure_message(FailureMessage);
  for (CLI::App* sub : commands) {
    // A command without an entry in the table gets no footer from here.
    const auto found = Examples().find(sub->get_name());
    if (found != Examples().end()) sub->footer("\n" + ExamplesText(found->second));
  }
  app.footer("\nRun 'limner COMMAND --help' for a command's options and examples.\n" +
             SectionsText());
}

// Only the typed word is lowered, so the names are expected in small letters; "SHOW" is then at
// distance 0 from "show". On a tie the earlier name stays. The final test asks for more than twice
// as many letters as slips: one slip needs three letters and two need five, so "shwo" (one slip in
// four) passes.
std::optional<std::string> Suggestion(const std::string& typed,
                                      const std::vector<std::string>& names) {
  const std::string wanted = Lower(typed);
  std::optional<std::string> best;
  std::size_t bestDistance = 0;
  for (const auto& name : names) {
    // An unambiguous start of a name is meant as that name.
    std::size_t distance = Distance(wanted, name);
    if (wanted.size() >= 3 && name.rfind(wanted, 0) == 0) distance = 1;
    if (!best || distance < bestDistance) {
      best = name;
      bestDistance = distance;
    }
  }
  // Two slips at most, and never more slips than the word has letters left.
  if (!best || bestDistance > 2 || bestDistance * 2 >= wanted.size()) return std::nullopt;
  return best;
}

// Must run before the parser. An empty result means that the arguments are left to it; otherwise
// the program should end with the returned code.
std::optional<int> Preflight(CLI::App& app, int argc, char** argv) {
  if (argc < 2) {
    std::fputs(("limner: no command given\n" + Usage(app)).c_str(), stderr);
    return kExitUsage;
  }
  const std::string first = argv[1];
  if (first == "--man-page") return WriteStandardOutput(ManPage(app)) ? 0 : kExitNothingWritten;
  if (first == "--completion") {
    // A missing shell name and an unknown one both end in an empty script, and so in the same
    // message.
    const std::string script = argc > 2 ? Completion(app, argv[2]) : std::string();
    if (script.empty()) {
      std::fputs("limner: --completion takes bash or zsh\n", stderr);
      return kExitUsage;
    }
    return WriteStandardOutput(script) ? 0 : kExitNothingWritten;
  }
  if (first == "help") {
    if (argc == 2) return WriteStandardOutput(app.help()) ? 0 : kExitNothingWritten;
    // Only visible commands are searched; another name gets the same answer as a mistyped command.
    for (CLI::App* sub : Commands(app)) {
      if (sub->get_name() == argv[2]) {
        return WriteStandardOutput(sub->help()) ? 0 : kExitNothingWritten;
      }
    }
    return Unknown(app, argv[2]);
  }
  // Flags such as --help and --version belong to the parser, as does an empty first argument,
  // which has no first letter to look at.
  if (first.empty() || first[0] == '-') return std::nullopt;
  const auto names = CommandNames(app);
  if (std::find(names.begin(), names.end(), first) != names.end()) return std::nullopt;
  return Unknown(app, first);
}

// Writes roff from the parser's data and the two tables. Requests are recognized only at the start
// of a line, so every piece added before one must end with a line break.
std::string ManPage(CLI::App& app) {
  std::string out = ".TH LIMNER 1 \"\" \"" + Roff(VersionText()) + "\" \"User Commands\"\n";
  out += ".SH NAME\nlimner \\- " + Roff(Summary(app)) + "\n";
  out += ".SH SYNOPSIS\n";
  for (CLI::App* sub : Commands(app)) {
    out += ".B limner " + Roff(sub->get_name()) + "\n";
    for (const CLI::Option* option : Options(*sub)) {
      if (option->get_positional()) {
        out += ".I " + Roff(option->get_name(true)) + "\n";
      }
    }
    // The .br ends the output line, so that each command has its own line in the synopsis instead
    // of being filled into one paragraph.
    out += "[\\fIOPTIONS\\fR]\n.br\n";
  }
  out += ".B limner\n\\-\\-help | \\-\\-version\n";
  out += ".SH DESCRIPTION\n" + Roff(Summary(app)) +
         ". Each command below has its own options; on a terminal the dialogs of an extraction "
         "are asked, and flags that answer a dialog are never asked again.\n";
  out += ".SH COMMANDS\n";
  for (CLI::App* sub : Commands(app)) {
    out += ".SS " + Roff(sub->get_name()) + "\n" + Roff(sub->get_description()) + "\n";
    for (const CLI::Option* option : Options(*sub)) {
      // .TP takes the next line as its tag and what follows as the indented text, so the names and
      // the value of an option must stay on a single line.
      out += ".TP\n";
      if (option->get_positional()) {
        out += ".I " + Roff(option->get_name(true)) + "\n";
      } else {
        std::string names;
        for (const auto& name : Names(*option)) {
          names += (names.empty() ? "\\fB" : ", \\fB") + Roff(name) + "\\fR";
        }
        if (TakesValue(*option)) names += " \\fI" + Roff(MetaName(*option)) + "\\fR";
        out += names + "\n";
      }
      out += Roff(option->get_description()) + "\n";
    }
    const auto found = Examples().find(sub->get_name());
    if (found == Examples().end()) continue;
    // .PP ends the indentation that the last .TP began, so the heading stands at the left margin
    // again.
    out += ".PP\nExamples:\n";
    for (const Example& example : found->second) {
      out += ".TP\n.B " + Roff(example.command) + "\n" + Roff(example.what) + "\n";
    }
  }
  for (const Section& section : Sections()) {
    out += std::string(".SH ") + section.title + "\n";
    for (const auto& [name, meaning] : section.items) {
      out += ".TP\n.B " + Roff(name) + "\n" + Roff(meaning) + "\n";
    }
  }
  out +=
      ".SH FILES\n.TP\n.I ~/.config/limner/registry.sqlite\n"
      "the per-user registry: the registered command library and the results dialog's "
      "placement\n";
  return out;
}

// Returns a complete script for the shell. The empty string for an unknown shell is what Preflight
// tests to report the usage error.
std::string Completion(CLI::App& app, const std::string& shell) {
  const auto commands = Commands(app);
  if (shell == "bash") {
    // The names joined with bars form one case pattern. The script's loop starts after the
    // program's name and stops before the word being typed, so a half-typed command is not yet
    // taken as the command; words that match no name are skipped.
    std::string pattern;
    for (const auto& name : CommandNames(app)) pattern += (pattern.empty() ? "" : "|") + name;
    std::string out =
        "# bash completion for limner, generated by limner --completion bash\n"
        "_limner() {\n"
        "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "  local command='' i\n"
        "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "    case ${COMP_WORDS[i]} in\n"
        "      " +
        pattern + ") command=${COMP_WORDS[i]}; break ;;\n";
    out +=
        "    esac\n"
        "  done\n"
        "  case $command in\n"
        "    '')\n"
        "      COMPREPLY=($(compgen -W '" +
        Words(CommandNames(app)) +
        " help --help --version' -- \"$cur\"))\n"
        "      return ;;\n";
    // Each command's branch is put together from three parts: the flags to offer, the values to
    // offer after a certain flag, and what to offer for a positional, which is any file unless the
    // option's kind narrows it.
    for (CLI::App* sub : commands) {
      std::vector<std::string> flags;
      std::string values;
      std::string positional = "      COMPREPLY=($(compgen -f -- \"$cur\"))\n";
      for (const CLI::Option* option : Options(*sub)) {
        if (option->get_positional()) {
          const ValueKind kind = KindOf(*option);
          // The brackets make the ending match in any mix of capitals, such as .dxf and .DXF;
          // bash's compgen filter would otherwise tell them apart.
          const char* glob = kind == ValueKind::DrawingFile  ? "[dD][xX][fF]"
                             : kind == ValueKind::SymbolFile ? "[sS][yY][mM]"
                                                             : nullptr;
          if (glob) {
            // With -X and a leading "!", compgen removes what does not match the ending. Folders
            // are listed separately, as the filter would drop them and nobody could complete a
            // path through one.
            positional = std::string(
                             "      COMPREPLY=($(compgen -d -- \"$cur\") $(compgen -f -X "
                             "'!*.") +
                         glob + "' -- \"$cur\"))\n";
          }
          continue;
        }
        const auto names = Names(*option);
        flags.insert(flags.end(), names.begin(), names.end());
        // A flag without a value gets no entry here, or the word after it would be completed as
        // its value.
        if (!TakesValue(*option)) continue;
        std::string pat;
        for (const auto& name : names) pat += (pat.empty() ? "" : "|") + name;
        // All names of the option share one branch, as in "-o|--output)", since the previous word
        // may be either.
        values += "        " + pat + ")\n          ";
        switch (KindOf(*option)) {
          case ValueKind::Choice:
            values += "COMPREPLY=($(compgen -W '" + Words(Choices(*option)) + "' -- \"$cur\"))";
            break;
          case ValueKind::Folder:
            values += "COMPREPLY=($(compgen -d -- \"$cur\"))";
            break;
          case ValueKind::Text:
            // An empty reply, since free text such as coordinates cannot be guessed and file names
            // would mislead.
            values += "COMPREPLY=()";
            break;
          default:
            values += "COMPREPLY=($(compgen -f -- \"$cur\"))";
            break;
        }
        values += "\n          return ;;\n";
      }
      out += "    " + sub->get_name() + ")\n";
      if (!values.empty()) out += "      case $prev in\n" + values + "      esac\n";
      // The order in the script matters: a value for the previous flag returns first, then a word
      // that begins with a dash gets the flags, and only what is left is completed as a
      // positional.
      out += "      if [[ $cur == -* ]]; then\n        COMPREPLY=($(compgen -W '" + Words(flags) +
             "' -- \"$cur\"))\n        return\n      fi\n" + positional + "      ;;\n";
    }
    // "-o filenames" lets bash treat the replies as paths, for example to put a slash after a
    // folder.
    out += "  esac\n}\ncomplete -o filenames -F _limner limner\n";
    return out;
  }
  if (shell == "zsh") {
    std::string out =
        "#compdef limner\n# zsh completion for limner, generated by limner --completion zsh\n"
        "_limner() {\n"
        "  local -a commands\n"
        "  commands=(\n";
    for (CLI::App* sub : commands) {
      // _describe splits each entry at the colon into the name and its description.
      out += "    '" + sub->get_name() + ":" + ShellQuoted(sub->get_description()) + "'\n";
    }
    // Word 2 is the command itself. Once it is complete, the script shifts the words and lowers
    // CURRENT by one, so that _arguments counts from the command and position 1 is its first
    // positional.
    out +=
        "  )\n"
        "  if (( CURRENT == 2 )); then\n"
        "    _describe -t commands 'limner command' commands\n"
        "    _arguments '(- *)'{-V,--version}'[print the version]' '(- *)'{-h,--help}'[print "
        "help]'\n"
        "    return\n"
        "  fi\n"
        "  local command=${words[2]}\n"
        "  shift words; (( CURRENT-- ))\n"
        "  case $command in\n";
    for (CLI::App* sub : commands) {
      out += "    " + sub->get_name() + ")\n      _arguments \\\n";
      for (const CLI::Option* option : Options(*sub)) {
        std::string description = ShellQuoted(option->get_description());
        // Square brackets enclose the description in an _arguments spec, so one inside the text
        // would end it early: "[default: 4]" becomes "(default: 4)".
        std::replace(description.begin(), description.end(), ']', ')');
        std::replace(description.begin(), description.end(), '[', '(');
        std::string action;
        switch (KindOf(*option)) {
          case ValueKind::Choice:
            action = "(" + Words(Choices(*option)) + ")";
            break;
          case ValueKind::Folder:
            action = "_files -/";
            break;
          case ValueKind::DrawingFile:
            action = "_files -g \"*.(dxf|DXF)\"";
            break;
          case ValueKind::SymbolFile:
            action = "_files -g \"*.(sym|SYM)\"";
            break;
          case ValueKind::Text:
            // A single space tells _arguments that a value is expected but that there are no
            // matches to list.
            action = " ";
            break;
          case ValueKind::AnyFile:
            action = "_files";
            break;
        }
        if (option->get_positional()) {
          out += "        '1:" + option->get_name(true) + ":" + action + "' \\\n";
          continue;
        }
        // The star lets zsh offer an option again after it has been used; it is given to options
        // that take more than one value.
        const std::string repeat = option->get_expected_max() > 1 ? "*" : "";
        for (const auto& name : Names(*option)) {
          // Each name gets its own spec of description, value name and action, ending for instance
          // in ":symbol|label|cancel:(symbol label cancel)". A flag stops after the description,
          // so zsh expects no value.
          out += "        '" + repeat + name + "[" + description + "]";
          if (TakesValue(*option)) out += ":" + MetaName(*option) + ":" + action;
          out += "' \\\n";
        }
      }
      // Every spec line ends in a backslash, so this line closes the continued _arguments call,
      // even for a command without options.
      out += "        && return\n      ;;\n";
    }
    // The file itself is the autoloaded function, so on first use it must also call the _limner it
    // has just defined.
    out += "  esac\n}\n_limner \"$@\"\n";
    return out;
  }
  return {};
}

bool WriteStandardOutput(const std::string& text) {
  return WriteTo(stdout, text, "standard output");
}

}  // namespace cli
