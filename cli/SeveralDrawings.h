#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/DrawingWalk.h"
#include "cli/ExtractOptions.h"
#include "cli/Selection.h"

namespace CLI {
class App;
}

namespace cli {

// The flags that only a run of several drawings uses (--jobs, --timeout) and those of
// what is said (-q, -v).
void AddSeveralDrawingsOptions(CLI::App& extract, ExtractOptions& options);

// Converts every drawing the arguments name, each in a child process of its own, up to
// --jobs at once, every dialog answered from the flags. Says what each drawing gave,
// in the order of the drawings, then one summary line. Exit code: 0 when every
// drawing was written, 3 when some could not be read, else 1.
int RunSeveralDrawings(const ExtractOptions& options, const std::optional<Window>& window);

// The number of cores this process may run on.
int UsableCores();

}  // namespace cli
