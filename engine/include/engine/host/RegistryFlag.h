#pragma once

#include "host/HostTypes.h"

namespace engine {

// A yes/no setting of the current user, kept in the registry as a REG_DWORD (1 or 0)
// so that it survives between runs.
class RegistryFlag {
 public:
  RegistryFlag(host::String keyPath, host::String valueName);

  // False when the value is absent or is not a REG_DWORD. Raises when the registry
  // itself cannot be read.
  bool Read() const;
  // Raises when the value cannot be stored.
  void Write(bool value) const;

 private:
  // Read, each registry call a transaction of its own.
  bool ReadAlone() const;

  host::String keyPath_;
  host::String valueName_;
};

}  // namespace engine
