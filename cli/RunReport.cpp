#include "cli/RunReport.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/Strings.h"

namespace cli {
namespace {

using platform::ToUtf8;

std::string ModeOf(const platform::ModalWindowEntry& entry) {
  if (entry.label == u"Error:") return "error";
  if (entry.label == u"Warning:") return "warning";
  return ToUtf8(entry.label);
}

}  // namespace

nlohmann::ordered_json ToJson(const RunReport& report) {
  nlohmann::ordered_json json;
  json["drawing"] = report.drawing;
  json["selected"] = report.selected;
  json["all_as_parts"] = report.allAsParts;
  json["left_out"] = report.leftOut;
  auto messageBoxes = nlohmann::ordered_json::array();
  nlohmann::ordered_json resultsDialog = nullptr;
  auto saveDialogs = nlohmann::ordered_json::array();
  for (const auto& entry : report.dialogs) {
    if (const auto* box = std::get_if<platform::MessageBoxEntry>(&entry)) {
      messageBoxes.push_back(
          {{"title", ToUtf8(box->title)}, {"text", ToUtf8(box->text)}, {"style", box->style}});
    } else if (const auto* save = std::get_if<platform::SaveDialogEntry>(&entry)) {
      saveDialogs.push_back({{"title", ToUtf8(save->title)},
                             {"file_name", ToUtf8(save->fileName)},
                             {"filter", ToUtf8(save->filter)},
                             {"answer", save->answer ? nlohmann::ordered_json(ToUtf8(*save->answer))
                                                     : nlohmann::ordered_json(nullptr)}});
    } else if (const auto* window = std::get_if<platform::ModalWindowEntry>(&entry)) {
      resultsDialog = {{"mode", ModeOf(*window)},
                       {"title", ToUtf8(window->caption)},
                       {"text", ToUtf8(window->text)},
                       {"result", window->result}};
    }
  }
  json["message_boxes"] = messageBoxes;
  json["results_dialog"] = resultsDialog;
  json["save_dialogs"] = saveDialogs;
  auto errors = nlohmann::ordered_json::array();
  for (const auto& error : report.errorReports) {
    errors.push_back({{"procedure", ToUtf8(error.procedure)},
                      {"source", ToUtf8(error.source)},
                      {"description", ToUtf8(error.description)},
                      {"number", error.number}});
  }
  json["error_reports"] = errors;
  json["written"] = report.written ? nlohmann::ordered_json(*report.written) : nullptr;
  return json;
}

void WriteReport(const RunReport& report, const std::string& destination) {
  const std::string text = ToJson(report).dump(2) + "\n";
  if (destination == "-") {
    std::fputs(text.c_str(), stdout);
    return;
  }
  // Beside the target, then renamed: a report is there whole or not at all.
  const std::filesystem::path target = destination;
  const std::filesystem::path temporary =
      target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()));
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw std::runtime_error("cannot write the report " + destination);
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    throw std::runtime_error("cannot write the report " + destination);
  }
}

}  // namespace cli
