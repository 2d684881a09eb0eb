#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/ErrorReporter.h"
#include "platform/ui/DialogJournal.h"

namespace cli {

// The account of one extraction run: what the host saw, as `--report` writes it.
struct RunReport {
  std::string drawing;
  int selected = 0;
  bool allAsParts = false;
  std::map<std::string, int> leftOut;
  std::vector<platform::DialogEntry> dialogs;
  std::vector<engine::ErrorReport> errorReports;
  std::optional<std::string> written;
};

nlohmann::ordered_json ToJson(const RunReport& report);

// The JSON text of `json`, never failing on text that is not valid UTF-8 (a file name
// is bytes): each byte that does not decode is written as \udcNN (NN its value), the
// escape that Python's surrogateescape reads back as that byte; all else as dump().
std::string JsonText(const nlohmann::ordered_json& json, int indent = -1);

// Writes to the file (whole, or not at all) or, for "-", to standard output.
void WriteReport(const RunReport& report, const std::string& destination);
// `force` lets a read-only report file be replaced.
void WriteReportText(const std::string& text, const std::string& destination, bool force = false);

}  // namespace cli
