#include "cli/TeardownHolder.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/dxf/writer/AtomicFile.h"

namespace cli {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr std::size_t kHolderStack = 64 * 1024;
constexpr std::size_t kMostKept = 16;

struct HolderStart {
  int programEnded = -1;  // reads the end of file once the program is gone
  std::size_t openCount = 0;
  // What the holder keeps open, ascending: `programEnded` and the replaced files.
  int open[kMostKept + 1] = {};
};

bool UnderValgrind() {
  const char* preload = std::getenv("LD_PRELOAD");
  return preload != nullptr && std::strstr(preload, "vgpreload") != nullptr;
}

void CloseFrom(int first, int last) {
  if (first <= last) syscall(SYS_close_range, first, last, 0);
}

// Runs on the program's memory with the program's thread pointer: system calls only,
// and never a return.
int Hold(void* argument) {
  // A copy on the holder's own stack: the program's memory changes as it ends.
  const HolderStart start = *static_cast<const HolderStart*>(argument);
  // Nothing else of the program's is held open meanwhile: a reader of its output sees
  // the end when the program ends.
  int from = 0;
  for (std::size_t i = 0; i < start.openCount; ++i) {
    CloseFrom(from, start.open[i] - 1);
    from = start.open[i] + 1;
  }
  CloseFrom(from, ~0U >> 1);
  syscall(SYS_chdir, "/");
  char byte = 0;
  for (;;) {
    const long got = syscall(SYS_read, start.programEnded, &byte, 1);
    if (got == 0 || (got < 0 && errno != EINTR)) break;
  }
  // The replaced files' room first, then the memory as the holder ends.
  for (std::size_t i = 0; i < start.openCount; ++i) {
    if (start.open[i] != start.programEnded) syscall(SYS_close, start.open[i]);
  }
  syscall(SYS_exit, 0);
  return 0;
}

}  // namespace

void LeaveTeardownBehind() {
  // Even the smallest run's address space (its libraries, some megabytes) takes longer
  // to take apart than the holder takes to start.
  if (kSanitized || UnderValgrind()) return;

  // The write end stays with the program alone (it is closed on exec and no process is
  // forked after this), so the holder reads the end exactly when the program ends.
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  static HolderStart start;
  start.programEnded = ends[0];
  const std::vector<int> kept = dxf::writer::ReplacedFilesKeptOpen();
  const std::size_t keptCount = std::min(kept.size(), kMostKept);
  std::copy_n(kept.begin(), keptCount, start.open);
  start.open[keptCount] = ends[0];
  start.openCount = keptCount + 1;
  std::sort(start.open, start.open + start.openCount);
  void* stack = mmap(nullptr, kHolderStack, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) {
    close(ends[0]);
    close(ends[1]);
    return;
  }
  // The holder starts with every signal blocked: none of the program's handlers may
  // run in it.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  const int holder =
      clone(Hold, static_cast<char*>(stack) + kHolderStack, CLONE_VM | SIGCHLD, &start);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  close(ends[0]);
  if (holder < 0) {
    close(ends[1]);
    munmap(stack, kHolderStack);
  }
}

}  // namespace cli
