#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "support/TempFolder.h"

// A registry of its own for one test: LIMNER_REGISTRY points at a database file, not
// yet made, in a fresh folder; both are undone when the object goes.
class TempRegistry {
 public:
  TempRegistry();
  ~TempRegistry();
  TempRegistry(const TempRegistry&) = delete;
  TempRegistry& operator=(const TempRegistry&) = delete;

  // Others may enter the folder, so a test can run a child as another user.
  const std::filesystem::path& Folder() const { return folder_.Path(); }
  const std::filesystem::path& File() const { return file_; }
  // Points the registry at another file for the rest of the test.
  void PointAt(const std::filesystem::path& file);

 private:
  test_support::TempFolder folder_;
  std::filesystem::path file_;
  std::optional<std::string> previous_;
};
