#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/model/Model.h"

namespace cli {

struct Window {
  double x1, y1, x2, y2;
};

// "X1,Y1,X2,Y2"; nothing when it is not four finite numbers.
std::optional<Window> ParseWindow(const std::string& text);

// Selects in model space: everything, or what lies wholly inside the window, or on one
// of the layers, or both at once. Returns how many objects are selected.
int Select(engine::Model& model, const std::optional<Window>& window,
           const std::vector<std::string>& layers);

}  // namespace cli
