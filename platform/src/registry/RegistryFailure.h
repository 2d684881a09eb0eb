#pragma once

#include <new>
#include <string>

#include "platform/Registry.h"

namespace platform::registry {

// Raised inside the registry when a call cannot go on; carries the code the call returns.
struct Failure {
  LONG code;
};

// What stopped the last failing call of this thread, in words a user can act on.
void NoteFailure(std::string text);

// Runs one registry call, turning whatever stops it into the code the caller gets: the
// registry functions never throw.
template <class Body>
LONG Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const Failure& failure) {
    return failure.code;
  } catch (const std::bad_alloc&) {
    return ERROR_OUTOFMEMORY;
  } catch (...) {
    return ERROR_REGISTRY_IO_FAILED;
  }
}

}  // namespace platform::registry
