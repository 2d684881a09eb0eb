#include "cli/TeardownHolder.h"

#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/dxf/writer/AtomicFile.h"

namespace cli {

namespace {

// Below this peak the teardown costs about what starting the holder does.
constexpr long kSmallestHandedOverKiB = 32 * 1024;
constexpr std::size_t kHolderStack = 64 * 1024;
// The replaced files the holder keeps open, so that their room is freed as it ends.
constexpr std::size_t kMostKept = 16;

struct HolderStart {
  std::intptr_t parent = 0;
  std::size_t keptCount = 0;
  unsigned kept[kMostKept] = {};  // ascending
};

bool UnderValgrind() {
  const char* preload = std::getenv("LD_PRELOAD");
  return preload != nullptr && std::strstr(preload, "vgpreload") != nullptr;
}

// Runs on the program's memory with the program's thread pointer: system calls only,
// none that can fail in a way that would write the program's errno, and no return.
int Hold(void* argument) {
  // A copy on the holder's own stack: the program frees its memory as it ends.
  const HolderStart start = *static_cast<const HolderStart*>(argument);
  syscall(SYS_prctl, PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
  // Gone before the line above took hold: no signal will come.
  if (syscall(SYS_getppid) != start.parent) syscall(SYS_exit, 0);
  // Nothing else of the program's is held open meanwhile: a reader of its output sees
  // the end when the program ends, and its folder can go.
  unsigned from = 0;
  for (std::size_t i = 0; i < start.keptCount; ++i) {
    if (start.kept[i] > from) syscall(SYS_close_range, from, start.kept[i] - 1, 0U);
    from = start.kept[i] + 1;
  }
  syscall(SYS_close_range, from, ~0U, 0U);
  syscall(SYS_chdir, "/");
  for (;;) syscall(SYS_pause);
}

}  // namespace

void LeaveTeardownBehind() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return;
#else
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_maxrss < kSmallestHandedOverKiB) return;
  if (UnderValgrind()) return;
  void* stack = mmap(nullptr, kHolderStack, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) return;
  // The holder starts with every signal blocked: none of the program's handlers may
  // run in it.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  static HolderStart start;
  start.parent = static_cast<std::intptr_t>(getpid());
  std::vector<int> kept = dxf::writer::ReplacedFilesKeptOpen();
  std::sort(kept.begin(), kept.end());
  for (const int fd : kept) {
    if (start.keptCount < kMostKept) start.kept[start.keptCount++] = static_cast<unsigned>(fd);
  }
  const int holder =
      clone(Hold, static_cast<char*>(stack) + kHolderStack, CLONE_VM | SIGCHLD, &start);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (holder < 0) munmap(stack, kHolderStack);
#endif
}

}  // namespace cli
