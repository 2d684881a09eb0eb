/*
 * Compares two names by the device and inode numbers that stat reports after following symbolic
 * links.
 */
#include "commands/SameFile.h"

#include <sys/stat.h>

#include "platform/Strings.h"

namespace symbol_extract {

bool IsSameFileOnDisk(const host::String& a, const host::String& b) {
  struct stat first {};
  struct stat second {};
  if (a.empty() || b.empty()) return false;
  // A name that cannot be looked up, such as a file not yet created, counts as different.
  if (::stat(platform::ToUtf8(a).c_str(), &first) != 0) return false;
  if (::stat(platform::ToUtf8(b).c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace symbol_extract
