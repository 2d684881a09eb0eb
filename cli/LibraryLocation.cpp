#include "cli/LibraryLocation.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace cli {
namespace {

// The program's folder; the current folder when the program cannot be found. Read with
// readlink alone: the link of the running program is always one.
std::filesystem::path ProgramFolder() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::filesystem::current_path();
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return std::filesystem::path(std::string(buffer.data(), static_cast<std::size_t>(length)))
          .parent_path();
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The first place of `fileName` that exists, spelled as SamePathText spells it.
std::optional<std::string> FoundOwnLibrary(const std::filesystem::path& folder,
                                           const std::string& fileName) {
  for (const auto& candidate : {folder / ".." / "lib" / "limner" / fileName,
                                folder / ".." / "lib" / fileName, folder / fileName}) {
    // For a file that exists its canonical path is its weakly canonical one.
    if (std::filesystem::exists(candidate)) return std::filesystem::canonical(candidate).string();
  }
  return std::nullopt;
}

std::string InstalledPlace(const std::filesystem::path& folder, const std::string& fileName) {
  return (folder / ".." / "lib" / "limner" / fileName).lexically_normal().string();
}

// $LIMNER_LIBRARY made absolute, when it names one.
std::optional<std::string> LibraryFromEnvironment() {
  const char* named = std::getenv("LIMNER_LIBRARY");
  if (!named || !*named) return std::nullopt;
  return std::filesystem::absolute(named).string();
}

}  // namespace

std::string OwnLibraryPath(const std::string& fileName) {
  const auto folder = ProgramFolder();
  return FoundOwnLibrary(folder, fileName).value_or(InstalledPlace(folder, fileName));
}

std::string DefaultLibraryPath() {
  if (auto named = LibraryFromEnvironment()) return *named;
  return OwnLibraryPath(LIMNER_DEFAULT_LIBRARY_NAME);
}

std::string DefaultLibrarySamePath() {
  if (auto named = LibraryFromEnvironment()) return SamePathText(*named);
  // A library found is spelled so already: one walk through the file system, not two.
  const auto folder = ProgramFolder();
  if (auto found = FoundOwnLibrary(folder, LIMNER_DEFAULT_LIBRARY_NAME)) return *found;
  return SamePathText(InstalledPlace(folder, LIMNER_DEFAULT_LIBRARY_NAME));
}

std::string SamePathText(const std::string& path) {
  if (path.empty()) return path;
  std::error_code error;
  const auto canonical = std::filesystem::weakly_canonical(path, error);
  return error ? std::filesystem::absolute(path).lexically_normal().string() : canonical.string();
}

}  // namespace cli
