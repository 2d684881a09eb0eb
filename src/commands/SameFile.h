#pragma once

#include "host/HostTypes.h"

namespace symbol_extract {

// True when both names lead to one existing file on disk, however they are spelt
// (relative, with "./", through a symbolic link or a hard link).
bool IsSameFileOnDisk(const host::String& a, const host::String& b);

}  // namespace symbol_extract
