// limner as only the tests build it also says, when LIMNER_TEST_SYNC_LOG names a file,
// every fsync it and its children ask for: one line "folder PATH" or "file PATH" each,
// appended whole, so that a test can see which process synced what, and how often.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Built on the stack: a child of the batch runner may call this anywhere.
void Log(int fd, bool folder) {
  const char* log = std::getenv("LIMNER_TEST_SYNC_LOG");
  if (!log || !*log) return;
  char line[4200];
  const char* kind = folder ? "folder " : "file ";
  std::size_t length = std::strlen(kind);
  std::memcpy(line, kind, length);
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  const ssize_t named = ::readlink(proc, line + length, sizeof line - length - 1);
  if (named <= 0) return;
  length += static_cast<std::size_t>(named);
  line[length++] = '\n';
  const int out = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (out < 0) return;
  (void)!::write(out, line, length);
  ::close(out);
}

}  // namespace

// Found before the C library's: every fsync of the program passes here on its way.
extern "C" int fsync(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) == 0) Log(fd, S_ISDIR(info.st_mode));
  return static_cast<int>(::syscall(SYS_fsync, fd));
}
