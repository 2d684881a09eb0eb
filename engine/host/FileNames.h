#pragma once

#include <filesystem>

#include "host/HostTypes.h"

namespace engine {

// Host strings are UTF-16; the file system speaks bytes, mostly UTF-8. A name that is
// not valid UTF-8 keeps its bytes through the host string (platform::FromFileName).
std::filesystem::path ToPath(const host::String& fileName);
host::String ToHostString(const std::filesystem::path& path);

// A document's file as the host shows it: the absolute folder ending with '/', so that
// Folder followed by Name is the whole file name again, and the name alone.
struct DocumentFileName {
  host::String folder;
  host::String name;
};
DocumentFileName SplitDocumentFileName(const std::filesystem::path& file);

}  // namespace engine
