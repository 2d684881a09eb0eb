#pragma once

#include <string>

namespace cli {

// The command library that belongs to this program: $LIMNER_LIBRARY if set, else the
// one installed with it (../lib/limner/ from the program's folder as installed,
// ../lib/ in a build tree, or the same folder).
std::string DefaultLibraryPath();

}  // namespace cli
