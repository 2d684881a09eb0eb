#pragma once

#include <cstdint>
#include <memory>

#include "host/HostTypes.h"

namespace symbol_extract {

// A late-bound call on no object raises 91. Where the host hands back no object and
// the next call needs one, the procedures fail the same way, so that their error
// traps see an ordinary host error instead of the process crashing.
inline constexpr std::int32_t kErrObjectVariableNotSet = 91;

inline host::HostError ObjectVariableNotSet() {
  return host::HostError(kErrObjectVariableNotSet, u"KT380LMSymbolExtract",
                         u"Object variable or With block variable not set");
}

template <class T>
T& RequireObject(const std::shared_ptr<T>& object) {
  if (!object) throw ObjectVariableNotSet();
  return *object;
}

}  // namespace symbol_extract
