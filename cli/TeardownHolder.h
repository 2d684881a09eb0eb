#pragma once

namespace cli {

// A process that has held a large drawing leaves an address space that the kernel
// takes milliseconds to take apart (tens of them on some virtual machines), and
// whoever waits for the program waits for that too. Called once the run's work and
// output are complete, this starts a holder process that shares the address space:
// the program's own exit then leaves it standing, and the holder, killed as the
// program ends, takes it apart while nobody waits.
// Does nothing for a small process, under the sanitizers or valgrind (which cannot
// follow such a process), or when the holder cannot be started.
void LeaveTeardownBehind();

}  // namespace cli
