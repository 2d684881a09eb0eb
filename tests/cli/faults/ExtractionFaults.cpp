// limner as only the tests build it: the extraction of a drawing named crash-*.dxf
// aborts and that of hang-*.dxf never ends, the way a faulty library would, so that
// the runner of several drawings can be seen to fail that drawing alone.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "cli/Extraction.h"

namespace {

void Misbehave(const std::filesystem::path& drawing) {
  const std::string stem = drawing.stem().string();
  if (stem.rfind("crash-", 0) == 0) std::abort();
  if (stem.rfind("hang-", 0) == 0) {
    for (;;) ::pause();
  }
}

const bool installed = (cli::extractionHook = Misbehave, true);

}  // namespace
