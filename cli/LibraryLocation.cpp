#include "cli/LibraryLocation.h"

#include <cstdlib>
#include <filesystem>

namespace cli {

std::string DefaultLibraryPath() {
  if (const char* fromEnvironment = std::getenv("LIMNER_LIBRARY");
      fromEnvironment && *fromEnvironment) {
    return std::filesystem::absolute(fromEnvironment).string();
  }
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  const auto folder = error ? std::filesystem::current_path() : program.parent_path();
  for (const auto& candidate : {folder / ".." / "lib" / "limner" / LIMNER_DEFAULT_LIBRARY_NAME,
                                folder / ".." / "lib" / LIMNER_DEFAULT_LIBRARY_NAME,
                                folder / LIMNER_DEFAULT_LIBRARY_NAME}) {
    if (std::filesystem::exists(candidate)) {
      return std::filesystem::weakly_canonical(candidate).string();
    }
  }
  return (folder / ".." / "lib" / "limner" / LIMNER_DEFAULT_LIBRARY_NAME)
      .lexically_normal()
      .string();
}

}  // namespace cli
