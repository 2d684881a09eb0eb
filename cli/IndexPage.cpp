/*
 * Builds the index page of a symbol library in two stages. CollectIndex reads the extraction
 * report, if given, then lists the symbol files and reads each one, joining findings to files by
 * normalized path. IndexHtml turns that content into a single HTML string and touches no files.
 * Trouble with one symbol becomes a finding on its card, while an unreadable report or a folder
 * that cannot be listed ends the whole run with an exception.
 */
#include "cli/IndexPage.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "cli/SymbolPicture.h"
#include "cli/SymbolSummary.h"
#include "engine/dxf/DxfReader.h"
#include "render/Markup.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Small enough that a thousand of them keep the page light.
constexpr int kInlinePictureSize = 240;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 can be where char is signed.
std::string Lower(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Packs three bytes into 24 bits and writes them as four digits of 6 bits each. One byte left over
// gives two digits and "==", two give three digits and "=". "M" (0x4D) becomes "TQ==": the top 6
// bits are 19 (T), the remaining two bits shifted up are 16 (Q).
std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size() - 2 would wrap around for inputs shorter than two
  // bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// A relative path as a URL: every byte but the unreserved ones and '/' escaped, so
// spaces, '#', '?' and non-ASCII names load as the files they are.
std::string UrlPath(const fs::path& relative) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : relative.generic_string()) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
      out += c;
    } else {
      // The high half of the byte comes first: a space (0x20) becomes "%20", and a two-byte UTF-8
      // character becomes two escapes.
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

// The common spelling of a path, used as the key that joins report entries to files found in the
// folder, so both sides must go through it. Relative paths are taken from the current folder. A
// path that cannot be resolved through the file system is tidied as text only.
fs::path Normal(const fs::path& path) {
  std::error_code error;
  fs::path normal = fs::weakly_canonical(fs::absolute(path), error);
  return error ? fs::absolute(path).lexically_normal() : normal;
}

// Collapses each run of white space into one space. A space is only remembered here and written
// before the next visible character, so none appears at the start or the end: "\n a\t\nb " becomes
// "a b".
std::string OneLine(std::string text) {
  std::string out;
  bool space = false;
  for (const char c : text) {
    if (c == '\r' || c == '\n' || c == '\t' || c == ' ') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// A null, a number or any other non-string counts as empty, so callers can pass a null default for
// a missing key.
std::string Text(const json& value) { return value.is_string() ? value.get<std::string>() : ""; }

// Turns one run of the report into lines of text for a card, in a fixed order: results dialog,
// message boxes, error reports, then what was left out. A section that is missing or of another
// JSON type is skipped.
std::vector<std::string> FindingsOf(const json& run) {
  std::vector<std::string> findings;
  if (const auto it = run.find("results_dialog"); it != run.end() && it->is_object()) {
    const std::string mode = Text(it->value("mode", json()));
    // Other modes of the results dialog give no finding, so a run that merely reports success does
    // not count as one with findings.
    if (mode == "warning" || mode == "error")
      findings.push_back(mode + ": " + OneLine(Text(it->value("text", json()))));
  }
  if (const auto it = run.find("message_boxes"); it != run.end() && it->is_array()) {
    for (const auto& box : *it)
      findings.push_back("message: " + OneLine(Text(box.value("text", json()))));
  }
  if (const auto it = run.find("error_reports"); it != run.end() && it->is_array()) {
    for (const auto& error : *it)
      findings.push_back("error: " + OneLine(Text(error.value("description", json()))));
  }
  if (const auto it = run.find("left_out"); it != run.end() && it->is_object() && !it->empty()) {
    std::string text = "left out:";
    // The joiner is a space before the first count and a comma afterwards: {"arc": 2, "text": 1}
    // gives "left out: 2 arc, 1 text". Kinds come out sorted, since this JSON type keeps its keys
    // in order.
    const char* joiner = " ";
    for (const auto& [kind, count] : it->items()) {
      text += joiner + std::to_string(count.is_number() ? count.get<int>() : 0) + " " + kind;
      joiner = ", ";
    }
    findings.push_back(text);
  }
  return findings;
}

// Accepts a report as one JSON object, an array of runs or JSON Lines. An empty file gives no
// runs; a line that is not an object throws, naming its number.
std::vector<json> ReadRuns(const fs::path& report) {
  std::ifstream in(report, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the report " + report.string());
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  // One run is one (pretty-printed) object; several are one object a line.
  std::vector<json> runs;
  // Parsing without exceptions gives a discarded value on failure. Two objects on two lines fail
  // here, because text follows the first value, and so reach the line-by-line reading below; a
  // single line already succeeds as a whole.
  if (auto whole = json::parse(text, nullptr, false); !whole.is_discarded()) {
    if (whole.is_object()) runs.push_back(std::move(whole));
    if (whole.is_array())
      for (auto& run : whole) runs.push_back(std::move(run));
    return runs;
  }
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank lines are counted too, so that the number in the message is the one an editor shows.
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    auto run = json::parse(line, nullptr, false);
    if (run.is_discarded() || !run.is_object())
      throw std::runtime_error("the report " + report.string() + " is not JSON Lines (line " +
                               std::to_string(number) + ")");
    runs.push_back(std::move(run));
  }
  return runs;
}

// Adds a plural "s" except for exactly one: "0 labels", "1 label", "2 labels".
std::string Count(std::size_t n, const std::string& what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

bool IsSymbolFile(const fs::path& path) { return Lower(path.extension().string()) == ".sym"; }

// Prefers the picture file beside the symbol, which keeps the page small, and otherwise draws one
// and embeds it as a data URI. Returns an empty string when there is neither a usable file nor a
// drawing to render. A std::runtime_error from drawing passes to CollectIndex, which turns it into
// a finding.
std::string PictureSource(const fs::path& symbol, const fs::path& pageFolder,
                          const SymbolSummary* summary, const dxf::Drawing* drawing) {
  std::error_code error;
  fs::path png = symbol;
  png.replace_extension(".png");
  // An older picture may show an earlier state of the symbol, so it is not used. Equal times are
  // accepted, since both files may be written within one tick of the file system's clock.
  if (fs::is_regular_file(png, error) &&
      fs::last_write_time(png, error) >= fs::last_write_time(symbol, error) && !error) {
    // lexically_relative compares text only, so both sides are normalized first. With the picture
    // at /lib/a/b.png, a page in /lib gets "a/b.png" and a page in /out gets "../lib/a/b.png".
    const fs::path relative = Normal(png).lexically_relative(Normal(pageFolder));
    if (!relative.empty()) return UrlPath(relative);
  }
  if (!summary || !drawing) return "";
  return "data:image/png;base64," +
         Base64(PictureOf(*summary, *drawing, kInlinePictureSize)->Png());
}

}  // namespace

IndexContent CollectIndex(const fs::path& folder, const fs::path& pageFolder,
                          const std::optional<fs::path>& report) {
  IndexContent content;
  // Normalized first so that a folder given as "." yields its real name as the title.
  content.title = Normal(folder).filename().string();

  std::map<fs::path, std::vector<std::string>> findingsByFile;
  if (report) {
    for (const auto& run : ReadRuns(*report)) {
      // "written" takes precedence; "output" is the fallback when it is missing, empty or not a
      // string. A run with neither path goes to the list of drawings not written.
      std::string written = Text(run.value("written", json()));
      if (written.empty()) written = Text(run.value("output", json()));
      auto findings = FindingsOf(run);
      if (!written.empty()) {
        // Several runs may name the same file; their findings are appended in report order rather
        // than replaced.
        auto& list = findingsByFile[Normal(written)];
        list.insert(list.end(), findings.begin(), findings.end());
      } else {
        content.unwritten.push_back(
            {Text(run.value("drawing", json())), Text(run.value("reason", json())), findings});
      }
    }
  }

  std::vector<fs::path> files;
  std::error_code error;
  // Subfolders that deny access are skipped, and linked folders are not entered. Another error
  // while walking ends the loop and is thrown below, so a partial listing does not pass for the
  // whole library.
  for (fs::recursive_directory_iterator
           it(folder, fs::directory_options::skip_permission_denied, error),
       end;
       !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error) && IsSymbolFile(it->path())) files.push_back(it->path());
  }
  if (error) throw std::runtime_error("cannot list " + folder.string() + ": " + error.message());
  // Directory iteration has no defined order; sorting by relative path keeps the page the same
  // from run to run. The comparison is by byte, so capitals come before small letters.
  std::sort(files.begin(), files.end(), [&](const fs::path& a, const fs::path& b) {
    return a.lexically_relative(folder).generic_string() <
           b.lexically_relative(folder).generic_string();
  });

  for (const auto& file : files) {
    IndexEntry entry;
    entry.file = file;
    entry.name = file.lexically_relative(folder).generic_string();
    if (auto it = findingsByFile.find(Normal(file)); it != findingsByFile.end())
      entry.findings = it->second;
    try {
      const dxf::Drawing drawing = dxf::ReadFile(file.string());
      const SymbolSummary summary = Summarize(file.string(), drawing);
      entry.kind = summary.kind;
      entry.className = summary.className.value_or("");
      for (const auto& part : summary.connectorParts) entry.connectors.push_back(part.name);
      // The inner try comes after kind, class and connectors are set, so a symbol that cannot be
      // drawn keeps them on its card and stays searchable.
      try {
        entry.pictureSource = PictureSource(file, pageFolder, &summary, &drawing);
      } catch (const std::runtime_error& pictureError) {
        // One symbol that cannot be drawn leaves the rest of the page as it is.
        entry.findings.push_back(std::string("error: no picture: ") + pictureError.what());
      }
    } catch (const dxf::ReadError& readError) {
      // The entry stays in the list without class, connectors or picture. Findings from the report
      // are kept, with the read error after them.
      entry.kind = "unreadable";
      entry.findings.push_back(std::string("error: ") + readError.what());
    }
    content.entries.push_back(std::move(entry));
  }
  return content;
}

// Counts first, because the summary in the header precedes the cards, then writes the cards in the
// order of the entries. Text taken from files or the report goes through EscapeMarkup wherever it
// enters the page, both in elements and in attributes; a new field must do the same or it could
// break the markup.
std::string IndexHtml(const IndexContent& content) {
  int symbols = 0, labels = 0, others = 0, parts = 0, withFindings = 0;
  for (const auto& e : content.entries) {
    (e.kind == "symbol" ? symbols : e.kind == "label" ? labels : others) += 1;
    // Parts are summed over all files, so a connector name used in two files counts twice.
    // Findings are counted by file, however many a file has. Any kind but symbol and label,
    // "unreadable" included, counts as other.
    parts += static_cast<int>(e.connectors.size());
    withFindings += e.findings.empty() ? 0 : 1;
  }
  std::ostringstream page;
  page << R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)"
       << render::EscapeMarkup(content.title) << R"( - symbols</title>
<style>
:root { font-family: "DejaVu Sans", sans-serif; color: #222; background: #f4f4f4; }
body { margin: 0; }
header { position: sticky; top: 0; z-index: 1; background: #fff; border-bottom: 1px solid #ddd;
  padding: 0.6em 1em; }
h1 { font-size: 1.2em; margin: 0 0 0.2em; overflow-wrap: anywhere; }
#summary { margin: 0 0 0.5em; font-size: 0.9em; }
.bar { display: flex; gap: 0.8em; align-items: center; flex-wrap: wrap; }
#filter { flex: 1 1 14em; font-size: 1em; padding: 0.4em 0.6em; border: 1px solid #aaa;
  border-radius: 4px; min-width: 0; }
#shown { font-size: 0.85em; color: #555; }
main { display: grid; grid-template-columns: repeat(auto-fill, minmax(170px, 1fr)); gap: 0.8em;
  padding: 1em; }
.card { background: #fff; border: 1px solid #ddd; border-radius: 6px; padding: 0.5em;
  display: flex; flex-direction: column; min-width: 0; }
.card[hidden] { display: none; }
.card img { width: 100%; height: auto; aspect-ratio: 1; object-fit: contain; background: #fff; }
.card h2 { font-size: 0.9em; margin: 0.4em 0 0.2em; overflow-wrap: anywhere; }
.card p { margin: 0.1em 0; font-size: 0.8em; overflow-wrap: anywhere; }
.kind { text-transform: uppercase; font-size: 0.85em; letter-spacing: 0.04em; color: #666; }
.kind.label { color: #1b6e2e; } .kind.unreadable { color: #b00020; }
.parts span { display: inline-block; background: #fff0e6; color: #a33c00; border-radius: 3px;
  padding: 0 0.3em; margin: 0.1em 0.2em 0.1em 0; }
.findings { margin: 0.3em 0 0; font-size: 0.75em; color: #8a4b00; }
.findings summary { cursor: pointer; }
.findings ul { margin: 0.2em 0 0; padding-left: 1.1em; }
.findings li { overflow-wrap: anywhere; }
#unwritten { padding: 0 1em 1em; font-size: 0.85em; }
#unwritten li { overflow-wrap: anywhere; }
@media (max-width: 480px) {
  main { grid-template-columns: repeat(auto-fill, minmax(140px, 1fr)); gap: 0.5em; padding: 0.5em; }
}
</style>
</head>
<body>
<header>
<h1>)" << render::EscapeMarkup(content.title)
       << R"(</h1>
<p id="summary">)"
       << Count(content.entries.size(), "file") << ": " << Count(symbols, "symbol") << ", "
       << Count(labels, "label");
  if (others) page << ", " << others << " other";
  page << "; " << Count(parts, "connector part") << "; " << withFindings << " with findings";
  if (!content.unwritten.empty())
    page << "; " << Count(content.unwritten.size(), "drawing") << " not written";
  page << R"(</p>
<div class="bar"><input id="filter" type="search" placeholder="Filter by name, class or connector" aria-label="Filter">
<span id="shown"></span></div>
</header>
<main id="grid">
)";
  for (const auto& e : content.entries) {
    // The text the filter searches. It is lowered here and the typed words are lowered in the
    // script, which makes the match ignore case; the two must change together.
    std::string search = e.name + " " + e.kind + " " + e.className;
    for (const auto& c : e.connectors) search += " " + c;
    page << "<article class=\"card\" data-file=\"" << render::EscapeMarkup(e.name)
         << "\" data-search=\"" << render::EscapeMarkup(Lower(search)) << "\">\n";
    if (!e.pictureSource.empty()) {
      // The fixed width and height let the browser reserve the space before a lazily loaded
      // picture arrives.
      page << "<img src=\"" << render::EscapeMarkup(e.pictureSource) << "\" alt=\""
           << render::EscapeMarkup(e.name) << "\" loading=\"lazy\" width=\"" << kInlinePictureSize
           << "\" height=\"" << kInlinePictureSize << "\">\n";
    }
    page << "<h2>" << render::EscapeMarkup(e.name) << "</h2>\n<p><span class=\"kind "
         << render::EscapeMarkup(e.kind) << "\">" << render::EscapeMarkup(e.kind) << "</span>";
    if (!e.className.empty())
      page << " <span class=\"class\">" << render::EscapeMarkup(e.className) << "</span>";
    page << "</p>\n";
    if (!e.connectors.empty()) {
      page << "<p class=\"parts\">";
      // An empty connector name is shown as a pair of quotes, since an empty span would be hard to
      // see.
      for (const auto& c : e.connectors)
        page << "<span>" << render::EscapeMarkup(c.empty() ? "\"\"" : c) << "</span>";
      page << "</p>\n";
    }
    if (!e.findings.empty()) {
      // Folded: a library's findings are often one long warning repeated.
      page << "<details class=\"findings\"><summary>" << e.findings.size()
           << (e.findings.size() == 1 ? " finding" : " findings") << "</summary><ul>";
      for (const auto& f : e.findings) page << "<li>" << render::EscapeMarkup(f) << "</li>";
      page << "</ul></details>\n";
    }
    page << "</article>\n";
  }
  page << "</main>\n";
  // Drawings without a symbol file have no card, so the filter does not affect this list.
  if (!content.unwritten.empty()) {
    page << "<section id=\"unwritten\"><h2>Not written</h2><ul>\n";
    for (const auto& u : content.unwritten) {
      page << "<li>" << render::EscapeMarkup(u.drawing) << ": " << render::EscapeMarkup(u.reason);
      for (const auto& f : u.findings) page << "; " << render::EscapeMarkup(f);
      page << "</li>\n";
    }
    page << "</ul></section>\n";
  }
  // The search texts are read once, so typing only compares strings, and a card's hidden flag is
  // set only when it changes. An empty box yields no words and shows every card; "bolt m6" needs
  // both words, in any order. The query parameter wins over the hash, which has to be decoded by
  // hand. The first apply() comes after the box is filled, so an address with a filter opens
  // already filtered.
  page << R"(<script>
(function () {
  var input = document.getElementById("filter");
  var shown = document.getElementById("shown");
  var cards = Array.prototype.slice.call(document.querySelectorAll(".card"));
  var texts = cards.map(function (card) { return card.getAttribute("data-search"); });
  // Every word typed must occur in the file name, kind, class or a connector name.
  function apply() {
    var started = performance.now();
    var words = input.value.toLowerCase().split(/\s+/).filter(Boolean);
    var count = 0;
    for (var i = 0; i < cards.length; i++) {
      var match = words.every(function (w) { return texts[i].indexOf(w) >= 0; });
      if (cards[i].hidden === match) cards[i].hidden = !match;
      if (match) count++;
    }
    shown.textContent = count + " of " + cards.length + " shown";
    shown.setAttribute("data-ms", (performance.now() - started).toFixed(2));
  }
  var asked = new URLSearchParams(location.search).get("filter");
  var hash = /^#filter=(.*)$/.exec(location.hash);
  if (asked === null && hash) asked = decodeURIComponent(hash[1]);
  if (asked) input.value = asked;
  input.addEventListener("input", apply);
  apply();
  // How long the page took to be ready, for the benchmark.
  shown.setAttribute("data-ready-ms", performance.now().toFixed(0));
})();
</script>
</body>
</html>
)";
  return page.str();
}

}  // namespace cli
