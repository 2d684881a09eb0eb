#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// Points the process's registry at a fresh file for one test and removes it after.
class TempRegistry {
 public:
  TempRegistry() {
    char pattern[] = "/tmp/limner-registry-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    const char* previous = std::getenv("LIMNER_REGISTRY");
    if (previous) previous_ = previous;
    ::setenv("LIMNER_REGISTRY", (folder_ / "registry.sqlite").c_str(), 1);
  }
  ~TempRegistry() {
    if (previous_.empty()) {
      ::unsetenv("LIMNER_REGISTRY");
    } else {
      ::setenv("LIMNER_REGISTRY", previous_.c_str(), 1);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::string previous_;
};
