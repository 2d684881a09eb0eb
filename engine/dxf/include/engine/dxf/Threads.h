#pragma once

namespace dxf {

// How many threads reading or writing one drawing may keep busy: one for each processor
// the process may run on, fewer under a limit on its address space (limner sets one for
// each drawing it converts side by side), since every thread keeps its stack and the
// heap the allocator reserves for it. Never less than 1.
unsigned ThreadsToUse();

}  // namespace dxf
