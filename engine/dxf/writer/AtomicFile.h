#pragma once

#include <string>
#include <string_view>

namespace dxf::writer {

// Puts `contents` at `path` so that `path` holds either its old bytes or all of the
// new ones, never a part: a temporary file beside it (same folder, so the rename
// cannot cross file systems), written, synced, renamed over `path`, and the folder
// synced so the rename itself survives a crash. A new file gets the mode a plain
// create would give (0666 less the umask); an existing file keeps its mode. On any
// failure the temporary is removed and WriteError reads "cannot write PATH: REASON".
void ReplaceFile(const std::string& path, std::string_view contents);

}  // namespace dxf::writer
