/*
 * Turns the command line's arguments into a list of drawings without duplicates. Each argument
 * either stands for itself or, as a folder, is walked, filtered by extension and sorted before its
 * files join the list. Both routes end in one lambda, which drops a file whose resolved path was
 * seen earlier, so argument order decides which mention survives.
 */
#include "cli/DrawingWalk.h"

#include <algorithm>
#include <set>

namespace cli {
namespace fs = std::filesystem;

namespace {

bool IsDxfName(const fs::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
    // Folds ASCII letters only, whatever the locale: 'D' (68) becomes 'd' (100).
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return extension == ".dxf";
}

// The identity of a file: its canonical path when it has one.
std::string Identity(const fs::path& file) {
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(fs::absolute(file), error);
  // When links cannot be resolved, the path is only tidied as text, so a link and its target then
  // count as two files.
  return (error ? fs::absolute(file).lexically_normal() : canonical).string();
}

}  // namespace

bool IsSeveralDrawings(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return arguments.size() > 1;
  std::error_code error;
  return fs::is_directory(arguments.front(), error);
}

DrawingList FindDrawings(const std::vector<std::string>& arguments) {
  DrawingList list;
  std::set<std::string> seen;
  auto take = [&](FoundDrawing drawing) {
    if (seen.insert(Identity(drawing.file)).second) list.drawings.push_back(std::move(drawing));
  };
  for (const auto& argument : arguments) {
    const fs::path root = argument;
    std::error_code error;
    if (!fs::is_directory(root, error)) {
      take({root, {}});
      continue;
    }
    std::vector<fs::path> found;
    // Links to folders are not followed: a link back up would never end.
    fs::recursive_directory_iterator it(root, error);
    // A failed step ends the walk; the files found before it are still taken, and the failure
    // becomes a problem line.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      std::error_code kindError;
      if (IsDxfName(it->path()) && it->is_regular_file(kindError)) found.push_back(it->path());
    }
    if (error) list.problems.push_back("cannot search " + argument + ": " + error.message());
    std::sort(found.begin(), found.end(),
              [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    for (const auto& file : found) {
      fs::path subfolder = file.parent_path().lexically_relative(root);
      // With root "in", "in/a/x.dxf" gives "a", while "in/x.dxf" gives ".", stored as empty like a
      // file argument's.
      if (subfolder == ".") subfolder.clear();
      take({file, subfolder});
    }
  }
  return list;
}

}  // namespace cli
