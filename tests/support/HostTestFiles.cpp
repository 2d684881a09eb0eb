/*
 * Prepares two fixtures: a folder on disk without write permission, and an in-memory drawing whose
 * parts refer to one another by layer name, block name and list position. A renamed layer or
 * block, or a reordered entity, has to be followed in the parts that point to it.
 */
#include "support/HostTestFiles.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

void MakeReadOnlyFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  // The default option replaces the whole mode, so the folder ends up as 0555 even if it existed
  // before with other bits. These bits do not hold back root.
  std::filesystem::permissions(
      folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                  std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                  std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
}

dxf::Drawing SampleSymbolDrawing() {
  dxf::Drawing drawing;
  drawing.insUnits = 4;
  drawing.layers = {{"0"}, {"SYMBOL", 1}, {"PART-NAMES", 3}, {"UNUSED", 5}};
  drawing.customProperties = {{"Author", "engine host test"}, {"SymbolKind", "2"}};

  dxf::Entity pin;
  pin.common.layer = "0";
  pin.data = dxf::Line{{0, 0, 0}, {2, 0, 0}};
  drawing.blocks.push_back({"PIN", "0", {0, 0, 0}, 0, {pin}});

  dxf::Entity line;
  line.common.layer = "SYMBOL";
  line.data = dxf::Line{{10, 10, 0}, {20, 10, 0}};
  line.common.xdata = {{"_ConnectPoint", {{1000, std::string("Name")}, {1000, std::string("P1")}}}};
  drawing.entities.push_back(line);

  dxf::Entity circle;
  circle.common.layer = "SYMBOL";
  circle.data = dxf::Circle{{15, 15, 0}, 3};
  drawing.entities.push_back(circle);

  dxf::Entity text;
  text.common.layer = "PART-NAMES";
  dxf::Text label;
  label.insert = {12, 20, 0};
  label.height = 2;
  label.text = "P1";
  text.data = label;
  drawing.entities.push_back(text);

  dxf::Entity insert;
  insert.common.layer = "SYMBOL";
  dxf::Insert placed;
  placed.block = "PIN";
  placed.insert = {20, 10, 0};
  insert.data = placed;
  drawing.entities.push_back(insert);

  // The members are positions in drawing.entities: 0 is the line and 1 the circle. An entity
  // inserted ahead of them would shift the group onto other members.
  drawing.groups.push_back({"PAIR", "line and circle", true, {0, 1}});
  return drawing;
}

}  // namespace test_support
