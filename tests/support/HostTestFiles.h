#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/dxf/DxfModel.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace test_support {

// A folder the unprivileged child can enter but not write into.
void MakeReadOnlyFolder(const std::filesystem::path& folder);

// A small symbol drawing with something of every kind a symbol file holds: entities on
// several layers, XDATA, a block with an insert of it, a group and custom properties.
dxf::Drawing SampleSymbolDrawing();

}  // namespace test_support
