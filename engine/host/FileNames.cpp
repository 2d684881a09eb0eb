/*
 * Converts file names between host strings and file system paths, and splits a path into the
 * folder and name a document shows.
 */
#include "engine/host/FileNames.h"

#include "platform/Strings.h"

namespace engine {

std::filesystem::path ToPath(const host::String& fileName) {
  return std::filesystem::path(platform::ToFileName(fileName));
}

host::String ToHostString(const std::filesystem::path& path) {
  return platform::FromFileName(path.native());
}

DocumentFileName SplitDocumentFileName(const std::filesystem::path& file) {
  const std::filesystem::path absolute = std::filesystem::absolute(file).lexically_normal();
  std::string folder = absolute.parent_path().native();
  // The root already ends with a slash: "/b.dxf" gives "/" and "b.dxf", while "/a/b.dxf" gives
  // "/a/" and "b.dxf".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return {platform::FromFileName(folder), ToHostString(absolute.filename())};
}

}  // namespace engine
