/*
 * Forks to run a function in isolation and hands its result back as an exit status, of which only
 * the low 8 bits survive.
 */
#include "support/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

int StartChild(const std::function<int()>& body, bool unprivileged) {
  constexpr uid_t kNobody = 65534;
  const pid_t child = fork();
  if (child == 0) {
    int code = 100;
    // The group goes first: after setuid the process may no longer change it.
    if (!unprivileged || geteuid() != 0 || (setgid(kNobody) == 0 && setuid(kNobody) == 0)) {
      try {
        code = body();
      } catch (...) {
        code = 101;
      }
    }
    // _exit skips the exit handlers and stream buffers inherited from the parent.
    _exit(code);
  }
  return child;
}

int WaitForChild(int child) {
  int status = 0;
  // For waitpid, 0 or -1 would mean other children, so a failed fork stops here.
  if (child <= 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int RunInChild(const std::function<int()>& body, bool unprivileged) {
  return WaitForChild(StartChild(body, unprivileged));
}
