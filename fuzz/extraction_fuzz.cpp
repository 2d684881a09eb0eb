// Feeds arbitrary bytes through a whole extraction in this process: the drawing is
// read, selected, analysed by the command library and its symbol written, answered as
// a batch run (symbol chosen, output into a scratch folder). Every way of refusing the
// input (a drawing that cannot be read, nothing to extract, a write that is refused)
// is an outcome; an exception, a crash, a leak or a hang is a finding.

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/Extraction.h"

namespace {

std::filesystem::path scratch;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/limner-extraction-fuzz-XXXXXX";
  scratch = ::mkdtemp(pattern);
  // A registry of its own, and the command library of this build.
  ::setenv("LIMNER_REGISTRY", (scratch / "registry.sqlite").c_str(), 1);
  ::setenv("LIMNER_LIBRARY", LIMNER_FUZZ_LIBRARY_PATH, 0);
  // Each extraction loads and unloads the command library; the fuzzer counts coverage
  // in the library's own pages, so they must stay mapped between inputs.
  ::dlopen(std::getenv("LIMNER_LIBRARY"), RTLD_NOW | RTLD_NODELETE);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path drawing = scratch / "drawing.dxf";
  const std::filesystem::path output = scratch / "out.sym";
  std::ofstream(drawing, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  cli::ExtractionJob job;
  job.drawing = drawing;
  job.choose = "symbol";
  job.noInput = true;
  job.outputFile = output.string();
  (void)cli::ExtractDrawing(job);
  std::error_code ignored;
  std::filesystem::remove(output, ignored);
  return 0;
}
