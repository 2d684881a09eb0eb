/*
 * Reads the window option and applies the window and layer choices to a model. The window narrows
 * the selection first; layers then either thin out that selection or, without a window, make it
 * themselves.
 */
#include "cli/Selection.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/model/SelectSet.h"
#include "platform/Strings.h"

namespace cli {

std::optional<Window> ParseWindow(const std::string& text) {
  double values[4];
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    // The last field runs to the end of the text, so in "1,2,3,4,5" it is "4,5"; the number stops
    // at the comma, short of `last`, and the text is refused.
    const std::size_t end = i < 3 ? text.find(',', start) : text.size();
    if (end == std::string::npos) return std::nullopt;
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    while (first < last && *first == ' ') ++first;
    auto [ptr, error] = std::from_chars(first, last, values[i]);
    // from_chars also accepts "inf" and "nan", which are no use as corners.
    if (error != std::errc() || ptr != last || !std::isfinite(values[i])) return std::nullopt;
    start = end + 1;
  }
  return Window{values[0], values[1], values[2], values[3]};
}

int Select(engine::Model& model, const std::optional<Window>& window,
           const std::vector<std::string>& layers) {
  std::vector<std::u16string> layerNames;
  for (const auto& layer : layers) layerNames.push_back(platform::FromUtf8(layer));
  if (window) {
    model.SelectWindow(window->x1, window->y1, window->x2, window->y2);
    if (!layerNames.empty()) {
      // Both given: what lies inside the window on one of the layers.
      auto selection = model.Selection();
      for (const auto& object : selection->Items()) {
        bool onLayer = false;
        for (const auto& name : layerNames) onLayer = onLayer || object->Layer() == name;
        if (!onLayer) selection->Remove(object.get());
      }
    }
  } else if (!layerNames.empty()) {
    model.SelectLayers(layerNames);
  } else {
    model.SelectAll();
  }
  return model.Selection()->Count();
}

}  // namespace cli
