/*
 * Redirects LIMNER_REGISTRY to a database path in the object's own folder and puts the earlier
 * value back, or unsets the variable, on destruction.
 */
#include "support/TempRegistry.h"

#include <cstdlib>

TempRegistry::TempRegistry() {
  if (const char* previous = std::getenv("LIMNER_REGISTRY")) previous_ = previous;
  PointAt(folder_ / "registry.sqlite");
}

TempRegistry::~TempRegistry() {
  if (previous_) {
    ::setenv("LIMNER_REGISTRY", previous_->c_str(), 1);
  } else {
    ::unsetenv("LIMNER_REGISTRY");
  }
}

void TempRegistry::PointAt(const std::filesystem::path& file) {
  file_ = file;
  ::setenv("LIMNER_REGISTRY", file.c_str(), 1);
}
