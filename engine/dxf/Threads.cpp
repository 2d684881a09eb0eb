#include "engine/dxf/Threads.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <thread>

namespace dxf {

unsigned ThreadsToUse() {
  cpu_set_t set;
  CPU_ZERO(&set);
  unsigned threads = ::sched_getaffinity(0, sizeof set, &set) == 0
                         ? static_cast<unsigned>(CPU_COUNT(&set))
                         : std::thread::hardware_concurrency();
  threads = std::max(1U, threads);
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    // The threads keep to a small share of the limit, so that what the process does
    // after them has the room it always had.
    constexpr rlim_t kThreadSpace = rlim_t{160} << 20, kShare = 8;
    threads = static_cast<unsigned>(
        std::min<rlim_t>(threads, limit.rlim_cur / kShare / kThreadSpace + 1));
  }
  return threads;
}

}  // namespace dxf
