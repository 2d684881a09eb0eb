#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/reader/TagReader.h"
#include "engine/dxf/reader/TextDecoder.h"

namespace dxf::reader {

// A GROUP object as read, before its members are matched to model space.
struct GroupRecord {
  std::string handle, owner;
  std::string description;
  bool selectable = true;
  std::vector<std::string> members;  // handles
};

// An entry of a DICTIONARY object: how GROUP objects get their names.
struct DictionaryEntry {
  std::string dictionary, name, target;  // handles and the entry's name
};

// The header as read so far: custom properties stay raw until the code page is
// known, which may be only at the end of the header.
struct HeaderRecord {
  bool versionGiven = false;
  bool codepageWarned = false;
  bool propertyAwaitsValue = false;  // a $CUSTOMPROPERTYTAG was read, its value not yet
  std::string codepagePlace;
  std::vector<std::pair<std::string, std::string>> rawProperties;
};

// Layer, linetype and text style names (and attribute tags) as read: each distinct one is made once
// and shared by every entity that names it.
class NameTable {
 public:
  const SharedName& Share(const std::string& text) {
    // Entities in a row mostly keep their layer.
    if (last_ != nullptr && last_->str() == text) return *last_;
    auto found = names_.find(text);
    if (found == names_.end()) {
      SharedName name(text);
      const std::string_view key = name.str();
      found = names_.emplace(key, std::move(name)).first;
    }
    last_ = &found->second;
    return *last_;
  }

 private:
  std::unordered_map<std::string_view, SharedName> names_;  // keyed by the value's own text
  const SharedName* last_ = nullptr;
};

// Alike to the bit: a 0 and a -0 (or a NaN of another kind) read differently are
// written back differently, which == on the values does not see.
bool SameXData(const XDataList& a, const XDataList& b);

// What the section readers share while one drawing is read.
class ReadContext {
 public:
  ReadContext(TagReader& tags, Drawing& drawing) : tags(tags), drawing(drawing) {}

  TagReader& tags;
  Drawing& drawing;
  TextDecoder decoder;
  std::vector<GroupRecord> groups;
  std::vector<DictionaryEntry> dictionaryEntries;
  HeaderRecord header;
  NameTable names;
  std::uint64_t inputSize = 0;  // bytes of the whole drawing, for estimates only

  int code() const { return tags.code(); }
  bool IsMarker(std::string_view marker) const { return tags.IsMarker(marker); }
  // The current value, decoded to UTF-8.
  std::string Text() { return decoder.Decode(tags.Text()); }
  // The same into `out`, whose room is reused.
  void TextInto(std::string& out) { decoder.DecodeInto(tags.Text(), out); }
  // The current value, decoded, as a name shared with the entities that use it.
  const SharedName& SharedText() {
    decoder.DecodeInto(tags.Text(), scratch_);
    return names.Share(scratch_);
  }

  // Entities in a row mostly carry the same XDATA (a symbol's parts their attribute
  // sets): a list alike to the one before is kept once, shared by both.
  void ShareRepeatedXData(XDataList& xdata) {
    if (SameXData(xdata, lastXData_)) {
      xdata = lastXData_;
    } else {
      lastXData_ = xdata;
    }
  }
  // Moves on inside a construct that must be closed: the file ending here is a
  // truncated file, reported with what was left open.
  void Advance() {
    if (!tags.Next()) FailTruncated();
  }
  // Names what is being read for the message of a truncated file.
  void Open(std::string what, std::string closer) {
    open_ = std::move(what);
    closer_ = std::move(closer);
  }
  // A structural marker where the closer of the open construct belongs.
  [[noreturn]] void FailUnclosed() const {
    tags.FailAtTag(open_ + " has no " + closer_ + " before " + std::string(tags.Text()));
  }
  void Warn(const std::string& what) {
    drawing.warnings.push_back(tags.PlaceOfTag() + ": " + what);
  }

 private:
  [[noreturn, gnu::cold, gnu::noinline]] void FailTruncated() const {
    tags.FailAtEnd("file ends inside " + open_ + " (no " + closer_ + ")");
  }

  std::string open_ = "the drawing", closer_ = "EOF";
  std::string scratch_;  // the latest shared name, decoded
  XDataList lastXData_;  // of the latest entity that had any
};

// Handles compare as hex numbers: letter case and leading zeros do not matter.
std::string NormalizedHandle(std::string_view handle);

}  // namespace dxf::reader
