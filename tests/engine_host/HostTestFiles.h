#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/dxf/DxfModel.h"
#include "support/ChildProcess.h"

namespace engine_host_test {

// A folder of its own for one test, removed with everything in it afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

// A folder the unprivileged child can enter but not write into.
void MakeReadOnlyFolder(const std::filesystem::path& folder);

// A small symbol drawing with something of every kind a symbol file holds: entities on
// several layers, XDATA, a block with an insert of it, a group and custom properties.
dxf::Drawing SampleSymbolDrawing();

}  // namespace engine_host_test
