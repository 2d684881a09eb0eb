#pragma once

#include <string>

namespace cli {

// The command library that belongs to this program: $LIMNER_LIBRARY if set, else the
// one installed beside it (../lib/ from the program's folder, or the same folder).
std::string DefaultLibraryPath();

}  // namespace cli
