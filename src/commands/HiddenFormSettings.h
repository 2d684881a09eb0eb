#pragma once

#include "platform/ui/Form.h"

namespace symbol_extract {

// Both command forms are hidden windows of the same design; they are never shown.
inline platform::FormSettings HiddenFormSettings() {
  platform::FormSettings settings;
  settings.caption = u"Drawing Engine Macro with a Hidden Form";
  settings.border = platform::BorderStyle::FixedDialog;
  settings.width = 5280;
  settings.height = 2670;
  settings.showInTaskbar = false;
  return settings;
}

}  // namespace symbol_extract
