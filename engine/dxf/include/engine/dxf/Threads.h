#pragma once

#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace dxf {

// How many threads reading or writing one drawing may keep busy: one for each processor
// the process may run on, fewer under a limit on its address space (limner sets one for
// each drawing it converts side by side), since every thread keeps its stack and the
// heap the allocator reserves for it. Never less than 1.
unsigned ThreadsToUse();

// Runs `work(part)` for every part from 0 to `parts` - 1, side by side where threads can
// be had; the parts no thread could be started for are done on the calling thread.
template <class Work>
void RunInParts(std::size_t parts, const Work& work) {
  std::vector<std::thread> workers;
  std::size_t part = 1;
  try {
    for (; part < parts; ++part) workers.emplace_back(work, part);
  } catch (const std::exception&) {
    // Fewer threads than parts: this one does the rest.
  }
  work(0);
  for (std::size_t rest = part; rest < parts; ++rest) work(rest);
  for (auto& worker : workers) worker.join();
}

}  // namespace dxf
