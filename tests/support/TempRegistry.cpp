#include "support/TempRegistry.h"

#include <cstdlib>
#include <stdexcept>

TempRegistry::TempRegistry() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "limner-registry-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  folder_ = pattern;
  namespace fs = std::filesystem;
  fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  if (const char* previous = std::getenv("LIMNER_REGISTRY")) previous_ = previous;
  PointAt(folder_ / "registry.sqlite");
}

TempRegistry::~TempRegistry() {
  if (previous_) {
    ::setenv("LIMNER_REGISTRY", previous_->c_str(), 1);
  } else {
    ::unsetenv("LIMNER_REGISTRY");
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void TempRegistry::PointAt(const std::filesystem::path& file) {
  file_ = file;
  ::setenv("LIMNER_REGISTRY", file.c_str(), 1);
}
