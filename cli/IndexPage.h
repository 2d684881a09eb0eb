#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// One symbol file of a library, as its index page shows it.
struct IndexEntry {
  std::filesystem::path file;  // the .sym
  std::string name;            // relative to the library folder
  std::string kind;            // symbol, label, unknown; "unreadable" when it cannot be read
  std::string className;
  std::vector<std::string> connectors;
  std::vector<std::string> findings;  // of its extraction, and why it could not be read
  std::string pictureSource;          // an <img> src: relative path or data: URI
};

// A drawing the extraction report names whose symbol was not written.
struct UnwrittenDrawing {
  std::string drawing;
  std::string reason;
  std::vector<std::string> findings;
};

struct IndexContent {
  std::string title;
  std::vector<IndexEntry> entries;
  std::vector<UnwrittenDrawing> unwritten;
};

// Reads every .sym under `folder` (recursively, sorted), with its findings from the
// report (JSON Lines, or one JSON object) when given. Pictures: NAME.png beside
// NAME.sym when it is at least as new, referenced relative to `pageFolder`; otherwise
// drawn here and put into the page. Throws std::runtime_error for an unreadable report.
IndexContent CollectIndex(const std::filesystem::path& folder,
                          const std::filesystem::path& pageFolder,
                          const std::optional<std::filesystem::path>& report);

// The page: self-contained HTML, no network, a filter box. `?filter=WORDS` (or
// `#filter=WORDS`) in its address fills the filter box as it opens.
std::string IndexHtml(const IndexContent& content);

}  // namespace cli
