/*
 * Turns the account of a run into JSON and writes it to a file or to standard output. ToJson
 * builds the tree, JsonText makes text of it, and WriteReportText delivers that text. JsonText
 * works in two passes, because the JSON library throws when it dumps a string that is not valid
 * UTF-8: Swap replaces such strings by numbered placeholders, and after the dump Quoted supplies
 * their real text.
 */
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

// Strings that need our own escaping are swapped for a marked placeholder before the
// dump and put back after; a string that holds the mark itself is swapped too, so a
// placeholder can never be mistaken for text.
constexpr std::string_view kMark = "\x01limner-bytes:";

// The range test also matches the second half of an ordinary surrogate pair, such as D83D DC80.
// That costs a needless swap and nothing more, since Quoted tells the two cases apart.
bool NeedsOwnEscaping(const std::string& text) {
  if (text.find(kMark) != std::string::npos) return true;
  for (char16_t unit : platform::FromFileName(text)) {
    if (unit >= 0xDC80 && unit <= 0xDCFF) return true;
  }
  return false;
}

// Gathers ordinary text in `run` and lets the JSON library escape it; a unit that stands for an
// undecodable byte ends the run and is written by hand. The result has its quotes.
std::string Quoted(const std::string& text) {
  const std::u16string units = platform::FromFileName(text);
  std::string out = "\"";
  std::u16string run;
  auto flush = [&] {
    const std::string dumped = nlohmann::ordered_json(ToUtf8(run)).dump();
    // The dump comes with quotes around it; they are cut off, since the pieces are joined inside
    // one pair.
    out += dumped.substr(1, dumped.size() - 2);
    run.clear();
  };
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    // A low surrogate after a high one is half of a real character and stays in the run.
    const bool paired = i > 0 && units[i - 1] >= 0xD800 && units[i - 1] <= 0xDBFF;
    if (unit >= 0xDC80 && unit <= 0xDCFF && !paired) {
      flush();
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\udc%02x", unit - 0xDC00);
      out += escaped;
    } else {
      run.push_back(unit);
    }
  }
  flush();
  return out + "\"";
}

// Copies the tree, with placeholders for strings and keys that need them. The number in a
// placeholder is the index of the original in `swapped`, so the order in which they are met does
// not matter.
nlohmann::ordered_json Swap(const nlohmann::ordered_json& json, std::vector<std::string>& swapped) {
  auto placeholder = [&](const std::string& text) {
    swapped.push_back(text);
    return std::string(kMark) + std::to_string(swapped.size() - 1) + "\x01";
  };
  if (json.is_string()) {
    const auto& text = json.get_ref<const std::string&>();
    return NeedsOwnEscaping(text) ? nlohmann::ordered_json(placeholder(text)) : json;
  }
  if (json.is_array()) {
    auto out = nlohmann::ordered_json::array();
    for (const auto& item : json) out.push_back(Swap(item, swapped));
    return out;
  }
  if (json.is_object()) {
    auto out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : json.items()) {
      out[NeedsOwnEscaping(key) ? placeholder(key) : key] = Swap(value, swapped);
    }
    return out;
  }
  return json;
}

}  // namespace

std::string JsonText(const nlohmann::ordered_json& json, int indent) {
  std::vector<std::string> swapped;
  std::string text = Swap(json, swapped).dump(indent);
  for (std::size_t i = 0; i < swapped.size(); ++i) {
    // The dump has escaped the mark's control characters, so the escaped form is what to look for.
    // The quotes are part of the match because Quoted brings its own.
    const std::string dumped = "\"\\u0001limner-bytes:" + std::to_string(i) + "\\u0001\"";
    const std::size_t at = text.find(dumped);
    if (at != std::string::npos) text.replace(at, dumped.size(), Quoted(swapped[i]));
  }
  return text;
}

nlohmann::ordered_json ToJson(const RunReport& report) {
  nlohmann::ordered_json json;
  json["drawing"] = report.drawing;
  json["selected"] = report.selected;
  json["all_as_parts"] = report.allAsParts;
  json["left_out"] = report.leftOut;
  auto messageBoxes = nlohmann::ordered_json::array();
  // Stays null when no modal window was journalled; if there were several, the last one is kept.
  nlohmann::ordered_json resultsDialog = nullptr;
  auto saveDialogs = nlohmann::ordered_json::array();
  for (const auto& entry : report.dialogs) {
    if (const auto* box = std::get_if<platform::MessageBoxEntry>(&entry)) {
      messageBoxes.push_back(
          {{"title", ToUtf8(box->title)}, {"text", ToUtf8(box->text)}, {"style", box->style}});
    } else if (const auto* save = std::get_if<platform::SaveDialogEntry>(&entry)) {
      saveDialogs.push_back(
          {{"title", ToUtf8(save->title)},
           {"file_name", platform::ToFileName(save->fileName)},
           {"filter", ToUtf8(save->filter)},
           {"answer", save->answer ? nlohmann::ordered_json(platform::ToFileName(*save->answer))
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
  WriteReportText(JsonText(ToJson(report), 2) + "\n", destination);
}

void WriteReportText(const std::string& text, const std::string& destination, bool force) {
  if (destination == "-") {
    std::fputs(text.c_str(), stdout);
    return;
  }
  // A report is there whole or not at all, like every file the host writes.
  try {
    dxf::writer::ReplaceFile(destination, text, {force});
  } catch (const dxf::WriteError& error) {
    // Callers get the same text as a std::runtime_error and need not know the writer's own error
    // type.
    throw std::runtime_error(error.what());
  }
}

}  // namespace cli
