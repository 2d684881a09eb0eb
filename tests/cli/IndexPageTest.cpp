// limner index: the page of a small converted library, opened in headless Chromium.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>

#include "engine/dxf/DxfWriter.h"
#include "support/LimnerRun.h"
#include "support/Pictures.h"

namespace {

namespace fs = std::filesystem;

const char* const kChromium = "/usr/bin/chromium";

// One article element of the page. A filtered card stays in the DOM and only gains the hidden
// attribute, so both states can be read from one dump.
struct Card {
  std::string file;
  bool hidden = false;
};

// The value of attribute `name` in the start tag `tag`, or nothing.
std::optional<std::string> Attribute(const std::string& tag, const std::string& name) {
  // The leading space keeps a name from matching the tail of a longer one: "src" is not found in
  // data-src. The 3 added below skips that space, the equals sign and the opening quote, so with "
  // src=" at 4 the value starts at 4 + 3 + 3 = 10.
  const auto at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return std::nullopt;
  const auto from = at + name.size() + 3;
  return tag.substr(from, tag.find('"', from) - from);
}

// The cards of a page's DOM as Chromium dumps it.
std::vector<Card> CardsOf(const std::string& dom) {
  std::vector<Card> cards;
  for (auto at = dom.find("<article"); at != std::string::npos; at = dom.find("<article", at + 1)) {
    // Cut at the first '>', so that the search for hidden sees the start tag alone and not the
    // text inside the card.
    const std::string tag = dom.substr(at, dom.find('>', at) - at + 1);
    if (auto file = Attribute(tag, "data-file"))
      cards.push_back({*file, tag.find(" hidden") != std::string::npos});
  }
  return cards;
}

// The library is converted and indexed once for a suite and then only read by its tests.
// IndexPageFilter inherits the set-up and tear-down, so each of the two suites builds a library of
// its own in the same static members.
class IndexPage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library_ = new LimnerSandbox;
    const fs::path in = library_->Folder() / "in";
    // The folder below "in" gives the page a file whose name has a folder in it, sub/valve.sym,
    // which the ByFolder case filters on.
    fs::create_directories(in / "sub");
    fs::create_directories(library_->Folder() / "lib");
    for (const char* example : {"resistor.dxf", "tag-label.dxf", "findings.dxf"})
      fs::copy_file(ExamplesFolder() / example, in / example);
    dxf::WriteFile(ValveDrawing(), (in / "sub" / "valve.dxf").string());
    // Registered first, so that the drawings converted side by side find it there.
    const auto registered = library_->Run({"register"});
    // The choice is given for all, because findings.dxf is not written without one and the exit
    // code would not be 0. A label drawing still becomes a label.
    const auto extract = library_->Run({"extract", "in", "--choose", "symbol", "--out-dir", "lib",
                                        "--preview", "--report", "lib.jsonl"});
    if (registered.exitCode != 0 || extract.exitCode != 0) {
      failure_ = "extraction failed: " + registered.err + extract.err;
      return;
    }
    // One picture missing: the page draws that one itself.
    fs::remove(library_->Folder() / "lib" / "resistor.png");
    // Must come after the removal: the page is made from the pictures found in lib when index
    // runs.
    const auto index = library_->Run({"index", "lib", "--report", "lib.jsonl"});
    if (index.exitCode != 0) failure_ = "index failed: " + index.err;
  }
  static void TearDownTestSuite() {
    // The pointer is cleared so that none to a deleted sandbox is left between the suites.
    delete library_;
    library_ = nullptr;
  }

  static fs::path Page() { return library_->Folder() / "lib" / "index.html"; }

  // Opens the page in headless Chromium and returns the DOM once its script ran.
  static std::string Dom(const std::string& query) {
    if (::access(kChromium, X_OK) != 0) return "";
    // The number grows with each call and is not reset between suites, so no run starts with the
    // profile another left. The dump file is shared: each run overwrites it, and it is read before
    // the next begins.
    const fs::path profile = library_->Folder() / ("profile" + std::to_string(++runs_));
    const fs::path out = library_->Folder() / "dom.html";
    // A browser that hangs is ended after 120 seconds with a non-zero status, which fails the
    // expectation below instead of blocking the suite.
    std::string command = std::string("timeout 120 ") + kChromium +
                          " --headless --disable-gpu --no-first-run --disable-background-networking"
                          " --disable-component-update --disable-sync --user-data-dir='" +
                          profile.string() + "'";
    // Chromium's sandbox refuses to run as root (CI runs as root).
    if (::geteuid() == 0) command += " --no-sandbox";
    // The address stands in single quotes, so the shell does not take the ? of a query as a file
    // pattern. Standard error is dropped to keep the command's chatter out of the test log.
    command +=
        " --dump-dom 'file://" + Page().string() + query + "' > '" + out.string() + "' 2>/dev/null";
    // An ASSERT would need a function returning void; after a failure here the caller goes on with
    // whatever was dumped.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadFileBytes(out);
  }

  void SetUp() override {
    // A fixture that could not be made fails every test (in the suite's set-up it
    // would only skip them).
    ASSERT_TRUE(failure_.empty()) << failure_;
    if (::access(kChromium, X_OK) != 0)
      GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
  }

  static LimnerSandbox* library_;
  static std::string failure_;
  static int runs_;
};

LimnerSandbox* IndexPage::library_ = nullptr;
std::string IndexPage::failure_;
int IndexPage::runs_ = 0;

// Paths relative to lib. The drawing findings.dxf appears as fuse.sym, since a symbol file can
// take the name suggested inside its drawing.
const std::set<std::string> kAll{"fuse.sym", "resistor.sym", "tag-label.sym", "sub/valve.sym"};

TEST_F(IndexPage, ShowsEverySymbolWithItsPictureKindClassConnectorsAndFindings) {
  const std::string dom = Dom("");
  std::set<std::string> files;
  for (const auto& card : CardsOf(dom)) {
    files.insert(card.file);
    EXPECT_FALSE(card.hidden) << card.file;
  }
  EXPECT_EQ(files, kAll);
  // The three symbols are fuse, resistor and valve, the label is tag-label, and 3 + 1 gives the 4
  // files.
  EXPECT_NE(dom.find("4 files: 3 symbols, 1 label; 6 connector parts; 1 with findings"),
            std::string::npos);
  EXPECT_NE(dom.find("4 of 4 shown"), std::string::npos);
  // The angle brackets ask for an element whose whole text is Resistor; the file name resistor.sym
  // would not do.
  EXPECT_NE(dom.find(">Resistor<"), std::string::npos);
  EXPECT_NE(dom.find("<span>IN</span><span>OUT</span>"), std::string::npos);
  EXPECT_NE(dom.find(">label<"), std::string::npos);
  EXPECT_NE(dom.find("warning: "), std::string::npos);
}

TEST_F(IndexPage, NeedsNothingButItselfAndThePicturesBesideIt) {
  // Reads the file as written, before any script has run, so pictures and addresses are those that
  // index put there.
  const std::string page = ReadFileBytes(Page());
  EXPECT_EQ(page.find("http://"), std::string::npos);
  EXPECT_EQ(page.find("https://"), std::string::npos);
  int pictures = 0, drawnHere = 0;
  for (auto at = page.find("<img "); at != std::string::npos; at = page.find("<img ", at + 1)) {
    ++pictures;
    // An image without a source yields an empty string. Joined to the page's folder that names the
    // folder itself, which is no regular file, so the check below fails as it should.
    const std::string source =
        Attribute(page.substr(at, page.find('>', at) - at + 1), "src").value_or("");
    if (source.rfind("data:image/png;base64,", 0) == 0) {
      ++drawnHere;
    } else {
      EXPECT_TRUE(fs::is_regular_file(Page().parent_path() / source)) << source;
    }
  }
  // Three files beside the page and one embedded picture.
  EXPECT_EQ(pictures, 4);
  EXPECT_EQ(drawnHere, 1);  // the one whose picture was removed
}

// The query is appended to the page's address as it stands, so it brings its own ? or #. The set
// holds the files that must stay visible.
struct FilterCase {
  std::string name;
  std::string query;
  std::set<std::string> shown;
};

void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

class IndexPageFilter : public IndexPage, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(IndexPageFilter, HidesTheSymbolsThatDoNotMatch) {
  const auto& c = GetParam();
  std::set<std::string> shown, all;
  for (const auto& card : CardsOf(Dom(c.query))) {
    all.insert(card.file);
    if (!card.hidden) shown.insert(card.file);
  }
  // Every card must still be in the DOM, hidden or not. Without this check an empty dump would
  // pass NothingMatches, which expects nothing shown.
  EXPECT_EQ(all, kAll);
  EXPECT_EQ(shown, c.shown);
}

// RESISTOR finding resistor.sym shows that case is ignored. In valve%20in the %20 is a space, so
// the filter gets two words, and both must match the same card.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexPageFilter,
    ::testing::Values(FilterCase{"ByConnector", "?filter=out", {"sub/valve.sym"}},
                      FilterCase{"ByClass", "?filter=RESISTOR", {"resistor.sym"}},
                      FilterCase{"ByKind", "?filter=label", {"tag-label.sym"}},
                      FilterCase{"ByConnectorOfALabel", "?filter=anchor", {"tag-label.sym"}},
                      FilterCase{"ByFolder", "?filter=sub/", {"sub/valve.sym"}},
                      FilterCase{"EveryWordMustMatch", "?filter=valve%20in", {"sub/valve.sym"}},
                      FilterCase{"FromTheAddressFragment", "#filter=fuse", {"fuse.sym"}},
                      FilterCase{"NothingMatches", "?filter=zebra", {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace

namespace {

// The message is a piece that standard error must contain, not its whole text. In the cases below
// a missing input exits with 2, bad report content or an unusable output folder with 1.
struct RefusedIndex {
  std::string name;
  std::vector<std::string> arguments;
  int exitCode;
  std::string message;
};

void PrintTo(const RefusedIndex& c, std::ostream* out) { *out << c.name; }

class IndexRefused : public ::testing::TestWithParam<RefusedIndex> {};

TEST_P(IndexRefused, SaysWhyAndWritesNoPage) {
  const auto& c = GetParam();
  LimnerSandbox box;
  fs::create_directory(box.Folder() / "lib");
  std::ofstream(box.Folder() / "garbage.jsonl") << "{\"written\": \"x\"}\nnot json\n";
  const auto run = box.Run(c.arguments);
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(box.Folder() / "lib" / "index.html"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IndexRefused,
    ::testing::Values(
        RefusedIndex{"NoSuchFolder", {"index", "nope"}, 2, "nope"},
        RefusedIndex{"NoSuchReport", {"index", "lib", "--report", "r.jsonl"}, 2, "r.jsonl"},
        RefusedIndex{
            "ReportNotJsonLines", {"index", "lib", "--report", "garbage.jsonl"}, 1, "line 2"},
        RefusedIndex{"PageFolderMissing", {"index", "lib", "-o", "no/such/i.html"}, 1, "no/such"}),
    [](const auto& info) { return info.param.name; });

TEST(IndexCommand, AnUnreadableSymbolFileIsListedAsSuchAndThePageWritten) {
  LimnerSandbox box;
  fs::create_directory(box.Folder() / "lib");
  // Group code 10 holds an X coordinate and must be a number; the x there makes the file
  // unreadable as DXF.
  std::ofstream(box.Folder() / "lib" / "broken.sym") << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nx\n";
  const auto run = box.Run({"index", "lib", "-o", "page.html"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string page = ReadFileBytes(box.Folder() / "page.html");
  EXPECT_NE(page.find("data-file=\"broken.sym\""), std::string::npos);
  EXPECT_NE(page.find("kind unreadable"), std::string::npos);
}

}  // namespace
