/*
 * Decides before a run whether its output and report may be written, and puts any refusal into
 * words. The file checks come from WhyNotReplaceable; added here is that a report must not
 * overwrite a drawing or the output.
 */
#include "cli/OutputPaths.h"

#include <filesystem>

#include "engine/dxf/writer/AtomicFile.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

std::string CannotWrite(const std::string& path, const std::string& reason) {
  std::string text = "cannot write " + path + ": " + reason;
  // The hint depends on the exact wording of the reason, so the two texts must stay the same.
  if (reason == "the file is read-only") text += " (--force replaces it)";
  return text;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code error;
  // Also recognizes hard links, but needs existing files. Otherwise resolved paths are compared,
  // so "new/../a.sym" matches "a.sym" before either exists.
  if (fs::equivalent(a, b, error)) return true;
  const fs::path left = fs::weakly_canonical(fs::absolute(a, error), error);
  if (error) return false;
  const fs::path right = fs::weakly_canonical(fs::absolute(b, error), error);
  return !error && left == right;
}

std::optional<std::string> WhyNotOutput(const std::string& output, bool force) {
  if (auto refused = dxf::writer::WhyNotReplaceable(output, {force})) {
    return CannotWrite(output, *refused);
  }
  return std::nullopt;
}

std::optional<std::string> WhyNotReport(const std::string& report,
                                        const std::vector<std::string>& drawings,
                                        const std::string& output, bool force) {
  if (report.empty() || report == "-") return std::nullopt;
  for (const auto& drawing : drawings) {
    if (SameFile(report, drawing)) {
      return "the report " + report + " would replace the drawing " + drawing;
    }
  }
  // An empty output skips this check.
  if (!output.empty() && SameFile(report, output)) {
    return "the report " + report + " would replace the output " + output;
  }
  if (auto refused = dxf::writer::WhyNotReplaceable(report, {force})) {
    return CannotWrite(report, *refused);
  }
  return std::nullopt;
}

}  // namespace cli
