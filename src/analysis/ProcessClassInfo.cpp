#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/LayerNames.h"
#include "analysis/Paragraphs.h"
#include "analysis/SelectionWalk.h"
#include "form/frmSymbolExtract.h"
#include "support/ErrorReporting.h"

namespace symbol_extract {

namespace {

constexpr char16_t kProcedure[] = u"ProcessClassInfo";

host::String OtherGraphicsMessage() {
  return host::String(u"Found graphical objects ") + u"other than text in the " + kClassLayer +
         u" layer." + kCrLf + u"These will be ignored.";
}

// Runs one step of the scan; a host error is reported and the scan carries on with the
// step after it. Returns whether the step completed.
template <class Step>
bool Guarded(Step&& step) {
  try {
    step();
    return true;
  } catch (const host::HostError& error) {
    ReportHostError(error, kProcedure);
    return false;
  }
}

// Origins live for the whole scan: a GetOrigin that fails leaves the Y of the previous
// reading in place, as the comparison then sees it.
struct Origins {
  double x = 0, y = 0, z = 0;
};

// Reading order is from the greatest Y down. Strictly-less keeps texts at one height in
// the order the selection set gave them.
void PlaceByHeight(ClassTextCollection& texts, const host::DrawingObjectPtr& text, Origins& there,
                   Origins& placed) {
  bool inserted = false;
  for (std::int32_t position = 1; position <= texts.Count(); ++position) {
    Guarded([&] { texts.Item(position)->GetOrigin(there.x, there.y, there.z); });
    Guarded([&] { text->GetOrigin(placed.x, placed.y, placed.z); });
    if (there.y < placed.y) {
      Guarded([&] { texts.AddBefore(text, position); });
      inserted = true;
      break;
    }
  }
  if (!inserted) Guarded([&] { texts.Add(text); });
}

// The same placement for many texts at once. Inserting each text before the first one
// lower down is a stable sort from the greatest Y down, so while every origin reads
// well the texts are gathered with their origins and sorted once at the end. The
// first origin that fails to read, or a Y that does not compare (NaN), hands the scan
// back to PlaceByHeight, with the collection and the two last readings exactly as
// PlaceByHeight would have left them.
class HeightPlacement {
 public:
  HeightPlacement(ClassTextCollection& texts, Origins& there, Origins& placed)
      : texts_(texts), there_(there), placed_(placed), gathering_(texts.Count() == 0) {}

  void Place(const host::DrawingObjectPtr& text) {
    if (gathering_ && Gather(text)) return;
    PlaceByHeight(texts_, text, there_, placed_);
  }

  // Writes the gathered texts into the collection, in their reading order.
  void Finish() {
    if (!gathering_) return;
    gathering_ = false;
    std::stable_sort(gathered_.begin(), gathered_.end(), Higher);
    for (const Gathered& g : gathered_) texts_.Add(g.text);
    gathered_.clear();
  }

 private:
  struct Gathered {
    host::DrawingObjectPtr text;
    Origins at;
  };

  static bool Higher(const Gathered& a, const Gathered& b) { return a.at.y > b.at.y; }

  static bool Read(const host::DrawingObjectPtr& text, Origins& at) {
    try {
      text->GetOrigin(at.x, at.y, at.z);
      return !std::isnan(at.y);
    } catch (const host::HostError&) {
      return false;
    }
  }

  // Whether the text was gathered; when not, the collection is written out first.
  bool Gather(const host::DrawingObjectPtr& text) {
    if (gathered_.empty()) {
      // Alone in the collection, a text is placed without reading any origin; its
      // own is read when the next text compares with it.
      gathered_.push_back({text, {}});
      firstRead_ = false;
      return true;
    }
    if (!firstRead_) {
      if (!Read(gathered_.front().text, gathered_.front().at)) return HandBack();
      firstRead_ = true;
    }
    Origins at;
    if (!Read(text, at)) return HandBack();
    gathered_.push_back({text, at});
    last_ = gathered_.size() - 1;
    return true;
  }

  bool HandBack() {
    if (last_ > 0) {
      // The readings PlaceByHeight holds after placing the latest gathered text: its
      // own origin, and that of the first earlier text lower down, or of the lowest.
      const Origins latest = gathered_[last_].at;
      const auto earlier = gathered_.begin() + static_cast<std::ptrdiff_t>(last_);
      std::stable_sort(gathered_.begin(), earlier, Higher);
      auto lower = std::find_if(gathered_.begin(), earlier,
                                [&](const Gathered& g) { return g.at.y < latest.y; });
      if (lower == earlier) --lower;
      there_ = lower->at;
      placed_ = latest;
    }
    Finish();
    return false;
  }

  ClassTextCollection& texts_;
  Origins& there_;
  Origins& placed_;
  bool gathering_;
  bool firstRead_ = false;
  std::vector<Gathered> gathered_;
  std::size_t last_ = 0;
};

}  // namespace

bool frmSymbolExtract::ProcessClassInfo(ClassTextCollection& texts, host::String& message) {
  bool result = true;
  Origins there, placed;
  HeightPlacement placement(texts, there, placed);
  ReportingSelectionWalk walk(m_oRADApp, kProcedure);
  while (host::IDrawingObject* object = walk.Next()) {
    // A layer that cannot be read does not rule the object out; its type decides.
    bool onClassLayer = true;
    Guarded([&] { onClassLayer = IsLayer(object->Layer(), kClassLayer); });
    if (!onClassLayer) continue;

    // An object whose type cannot be read is taken for a text box.
    bool isText = true;
    Guarded([&] { isText = object->Type() == host::TextBoxType; });
    if (isText) {
      placement.Place(walk.Share());
      continue;
    }

    // Groups and composites are passed over; the explosion leaves them whole here.
    bool otherGraphics = true;
    Guarded([&] {
      const std::int32_t type = object->Type();
      otherGraphics = type != host::ConvertibleType && type != host::GroupType;
    });
    if (otherGraphics) {
      message = OtherGraphicsMessage();
      result = false;
    }
  }
  placement.Finish();
  return result;
}

}  // namespace symbol_extract
