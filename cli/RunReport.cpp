#include "cli/RunReport.h"

#include <cstdio>
#include <stdexcept>

#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/AtomicFile.h"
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
  WriteReportText(ToJson(report).dump(2) + "\n", destination);
}

void WriteReportText(const std::string& text, const std::string& destination) {
  if (destination == "-") {
    std::fputs(text.c_str(), stdout);
    return;
  }
  // A report is there whole or not at all, like every file the host writes.
  try {
    dxf::writer::ReplaceFile(destination, text);
  } catch (const dxf::WriteError& error) {
    throw std::runtime_error(error.what());
  }
}

}  // namespace cli
