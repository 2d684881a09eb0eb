#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace cli {

// One drawing of a run, and where its output goes relative to the output folder.
struct FoundDrawing {
  std::filesystem::path file;       // as found: the argument, or the folder joined with the rest
  std::filesystem::path subfolder;  // below the folder argument it was found in; empty for a file
};

struct DrawingList {
  std::vector<FoundDrawing> drawings;
  std::vector<std::string> problems;  // folders that could not be searched, one line each
};

// The drawings the arguments name, in a stable order: each argument in turn; a folder
// searched through its subfolders for files ending in .dxf in any letter case, in
// byte order of their paths. A drawing named twice (also through a link) is taken the
// first time. An argument that is neither a folder nor a file is kept, so that its
// reading fails and says why.
DrawingList FindDrawings(const std::vector<std::string>& arguments);

// True when the arguments make a run of several drawings: more than one, or a folder.
bool IsSeveralDrawings(const std::vector<std::string>& arguments);

}  // namespace cli
