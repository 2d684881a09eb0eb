/*
 * Turns XDATA lists into DXF groups and checks each value against its group code on the way.
 * WriteXData hands a list to WriteApps, which writes one 1001 group per application and passes the
 * values to WriteValue; a WriteError from there is thrown again with the application, position and
 * code in front. A shared list is remembered with its text in one slot per thread, so a run of
 * entities with the same list can reuse the text.
 */
#include "engine/dxf/writer/XDataWriter.h"

#include <cctype>
#include <limits>

#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/Names.h"
#include "engine/dxf/writer/TextValues.h"

namespace dxf::writer {

namespace {

const std::string& AsString(const XDataValue& value) {
  if (const auto* s = std::get_if<std::string>(&value.value)) return *s;
  throw WriteError("needs a string");
}

// Integers are converted, so 1040 given the integer 3 writes 3.0; a string or a point throws.
double AsReal(const XDataValue& value) {
  if (const auto* d = std::get_if<double>(&value.value)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&value.value)) return static_cast<double>(*i);
  throw WriteError("needs a number");
}

// Both bounds are allowed values: for 1070, 32767 passes and 32768 throws.
std::int64_t AsInteger(const XDataValue& value, std::int64_t low, std::int64_t high) {
  const auto* i = std::get_if<std::int64_t>(&value.value);
  if (i == nullptr) throw WriteError("needs an integer");
  if (*i < low || *i > high)
    throw WriteError("value " + std::to_string(*i) + " does not fit (" + std::to_string(low) +
                     " to " + std::to_string(high) + ")");
  return *i;
}

// True for an empty string too, so callers must test for that themselves.
bool IsHex(std::string_view s) {
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// `depth` counts the open lists across calls; the caller starts it at 0 for each application and
// checks it at the end.
void WriteValue(TagWriter& out, const XDataValue& value, int& depth) {
  switch (value.code) {
    case 1000:
    case 1003:
      out.String(value.code, EscapeUnicodeSequences(SingleLine(AsString(value))));
      return;
    case 1002: {
      const std::string& brace = AsString(value);
      if (brace != "{" && brace != "}") throw WriteError("must be \"{\" or \"}\"");
      depth += brace == "{" ? 1 : -1;
      // Checked at each brace, since "}" followed by "{" would also end at 0.
      if (depth < 0) throw WriteError("closes a list that was not opened");
      out.String(value.code, brace);
      return;
    }
    case 1004:
    case 1005: {
      const std::string& hex = AsString(value);
      if (hex.empty() || !IsHex(hex)) throw WriteError("must be hexadecimal digits");
      // Two digits make a byte: "ABC" is refused as 1004 but accepted as the handle of 1005.
      if (value.code == 1004 && hex.size() % 2 != 0) throw WriteError("must be whole bytes");
      out.String(value.code, hex);
      return;
    }
    case 1010:
    case 1011:
    case 1012:
    case 1013: {
      const auto* p = std::get_if<Vec3>(&value.value);
      if (p == nullptr) throw WriteError("needs a point");
      out.Point(value.code, *p);
      return;
    }
    case 1040:
    case 1041:
    case 1042:
      out.Real(value.code, AsReal(value));
      return;
    case 1070:
      out.Int(value.code, AsInteger(value, std::numeric_limits<std::int16_t>::min(),
                                    std::numeric_limits<std::int16_t>::max()));
      return;
    case 1071:
      out.Int(value.code, AsInteger(value, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max()));
      return;
    default:
      throw WriteError("is not an XDATA group code");
  }
}

void WriteApps(TagWriter& out, const std::vector<XDataApp>& apps) {
  for (const XDataApp& app : apps) {
    out.String(1001, app.name);
    int depth = 0;
    for (std::size_t i = 0; i < app.values.size(); ++i) {
      try {
        WriteValue(out, app.values[i], depth);
      } catch (const WriteError& error) {
        throw WriteError("XDATA of " + Quoted(app.name) + ", value " + std::to_string(i + 1) +
                         " (code " + std::to_string(app.values[i].code) + ") " + error.what());
      }
    }
    // "{", "{", "}" ends at depth 1 and is refused here, after its groups were written.
    if (depth != 0) throw WriteError("XDATA of " + Quoted(app.name) + " leaves a list open");
  }
}

// The list this thread wrote or checked last, and its text once made: the entities of a
// symbol's parts share one list, which reads the same every time.
struct Written {
  XDataList list;
  std::string text;  // empty: only checked so far
};

std::string TextOf(const XDataList& xdata) {
  TagWriter text;
  WriteApps(text, xdata);
  return text.Take();
}

}  // namespace

void WriteXData(TagWriter& out, const XDataList& xdata) {
  if (!xdata.Shared()) {
    WriteApps(out, xdata);
    return;
  }
  thread_local Written last;
  if (!xdata.SharesWith(last.list)) {
    // Forgotten first, so that a list refused stays unchecked for the next time.
    last = Written{};
    // A check needs no text, so it stays empty and the first real write makes it below.
    if (out.IsChecking()) {
      WriteApps(out, xdata);
    } else {
      last.text = TextOf(xdata);
    }
    // Reached only when nothing was thrown, so a remembered list is one that passed.
    last.list = xdata;
  } else if (!out.IsChecking() && last.text.empty()) {
    last.text = TextOf(xdata);
  }
  out.Lines(last.text);
}

}  // namespace dxf::writer
