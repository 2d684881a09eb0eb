// limner as only the tests build it: the extraction of a drawing named crash-*.dxf
// aborts, that of hang-*.dxf never ends and that of hog-*.dxf asks for memory until
// none is given (64 GiB at most), the way a faulty library would, so that the runner
// of several drawings can be seen to fail that drawing alone.
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli/Extraction.h"

namespace {

void Misbehave(const std::filesystem::path& drawing) {
  const std::string stem = drawing.stem().string();
  if (stem.rfind("crash-", 0) == 0) std::abort();
  if (stem.rfind("hang-", 0) == 0) {
    for (;;) ::pause();
  }
  if (stem.rfind("hog-", 0) == 0) {
    std::vector<std::unique_ptr<char[]>> taken;
    // Untouched, so the address space runs out long before the machine's memory does.
    for (int i = 0; i < 1024; ++i) taken.emplace_back(new char[64u << 20]);
  }
}

const bool installed = (cli::extractionHook = Misbehave, true);

}  // namespace
