#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dxf::writer {

struct ReplaceOptions {
  // A file whose mode gives no write permission is refused unless this is set, for
  // root too: root may write anything, but a read-only file says "leave me".
  bool replaceReadOnly = false;
  // Off, the folder is left unsynced once the new name is in place, for a caller that
  // writes many files into a few folders and syncs each of them once, after them all
  // (SyncFoldersOf). The file itself is synced before it gets its name either way, so
  // the name never points at a part of it.
  bool syncFolder = true;
  // On, the file that was replaced stays open (ReplacedFilesKeptOpen) instead of being
  // freed by the rename: freeing a large file's room takes the file system
  // milliseconds, which a program that ends right after can leave to its end.
  bool keepReplacedOpen = false;
};

// Why `path` cannot be given new contents, or nothing when it can. Only a regular
// file (or no file, in a folder that exists and may be written) is replaced: a FIFO,
// a device, a socket or a folder is refused, never replaced by a file. A symbolic link
// is followed (its target is what gets replaced); a link to nothing or a loop of links
// is refused. The reason reads like a system error ("Is a directory", "Permission
// denied", "it is a FIFO, not a regular file", ...).
std::optional<std::string> WhyNotReplaceable(const std::string& path,
                                             const ReplaceOptions& options = {});

// Puts `contents` at `path` so that `path` holds either its old bytes or all of the
// new ones, never a part, and no temporary file outlives the call even when the
// process is killed: the contents go to an unnamed file in the same folder (same file
// system, so the rename cannot cross one), are synced, get a name only at the last
// moment, and that name is renamed over `path`; the folder is synced (unless
// `syncFolder` is off) so the rename itself survives a crash. Where unnamed files are
// not offered, a named temporary (created exclusively) takes their place. Two writers
// of one path never mix: the last rename wins, whole. A new file gets the mode a plain
// create would give (0666 less the umask); an existing one keeps its mode, and its
// owner and group where the process may set them. Refuses what WhyNotReplaceable
// refuses. On any failure nothing is changed and WriteError reads "cannot write PATH:
// REASON".
void ReplaceFile(const std::string& path, std::string_view contents,
                 const ReplaceOptions& options = {});

// Appends bytes to the file being made.
using FileWrite = std::function<void(std::string_view)>;

// As above, with the contents made as they are written: `produce` hands them to the
// write it is given, piece by piece, so they never have to be held whole. A failure
// to write does not stop `produce`: the bytes after it are dropped and the failure is
// reported once `produce` is done, so a refusal of `produce` itself comes first, as if
// the whole contents had been made before writing. Whatever `produce` throws comes out
// unchanged, with `path` left as it was.
void ReplaceFile(const std::string& path, const ReplaceOptions& options,
                 const std::function<void(const FileWrite& write)>& produce);

// The descriptors of the files replaced with `keepReplacedOpen`, in the order they were
// replaced. Closing the last descriptor of one frees its room.
std::vector<int> ReplacedFilesKeptOpen();

// Syncs, once each, the folders that ReplaceFile put these files into (a symbolic link
// followed as it follows it), so that their names survive a crash. A folder that cannot
// be opened or synced is passed over, as ReplaceFile passes it over: some file systems
// refuse to sync a folder.
void SyncFoldersOf(const std::vector<std::string>& files);

}  // namespace dxf::writer
