#pragma once

#include <string>

namespace cli {

// A library installed with this program: ../lib/limner/ from the program's folder as
// installed, ../lib/ in a build tree, or the same folder; the first that exists (else
// the installed place, for the error message).
std::string OwnLibraryPath(const std::string& fileName);

// The command library that belongs to this program: $LIMNER_LIBRARY if set, else the
// one installed with it.
std::string DefaultLibraryPath();

// DefaultLibraryPath as SamePathText spells it.
std::string DefaultLibrarySamePath();

// The path spelled one way, so that two spellings of one file compare equal.
std::string SamePathText(const std::string& path);

}  // namespace cli
