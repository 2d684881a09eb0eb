#pragma once

#include <string>

namespace render {

// Text for XML and HTML alike: the reserved characters as entities, and the control
// characters XML cannot hold (all but tab and line ends) as spaces.
std::string EscapeMarkup(const std::string& text);

}  // namespace render
