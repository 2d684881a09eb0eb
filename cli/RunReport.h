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

// Writes to the file (whole, or not at all) or, for "-", to standard output.
void WriteReport(const RunReport& report, const std::string& destination);
void WriteReportText(const std::string& text, const std::string& destination);

}  // namespace cli
