#include "cli/LibraryLocation.h"

#include <cstdlib>
#include <filesystem>

namespace cli {

std::string OwnLibraryPath(const std::string& fileName) {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  const auto folder = error ? std::filesystem::current_path() : program.parent_path();
  for (const auto& candidate : {folder / ".." / "lib" / "limner" / fileName,
                                folder / ".." / "lib" / fileName, folder / fileName}) {
    if (std::filesystem::exists(candidate)) {
      return std::filesystem::weakly_canonical(candidate).string();
    }
  }
  return (folder / ".." / "lib" / "limner" / fileName).lexically_normal().string();
}

std::string DefaultLibraryPath() {
  if (const char* fromEnvironment = std::getenv("LIMNER_LIBRARY");
      fromEnvironment && *fromEnvironment) {
    return std::filesystem::absolute(fromEnvironment).string();
  }
  return OwnLibraryPath(LIMNER_DEFAULT_LIBRARY_NAME);
}

}  // namespace cli
