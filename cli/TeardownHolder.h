#pragma once

namespace cli {

// A process leaves an address space that the kernel takes a millisecond to take apart,
// and after a large drawing tens of them on some virtual machines; whoever waits for
// the program waits for that too. Called once the run's work and output are complete,
// this starts a holder process that shares the address space: the program's own exit
// then leaves it standing, and the holder, which sees the program end, lets go of the
// files it was asked to keep and takes the memory apart while nobody waits.
// Does nothing under the sanitizers or valgrind (which cannot follow such a process),
// or when the holder cannot be started.
void LeaveTeardownBehind();

}  // namespace cli
