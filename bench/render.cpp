// The picture of a library symbol: drawing it as a PNG and as an SVG at the default
// size, over a sample of the LibreCAD parts library (Debian librecad-data), which is
// what typical symbols look like. Reading the file is not part of the figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/SymbolPicture.h"
#include "cli/SymbolSummary.h"
#include "engine/dxf/DxfReader.h"

namespace {

namespace fs = std::filesystem;

struct Sample {
  std::string name;
  dxf::Drawing drawing;
  cli::SymbolSummary summary;
};

const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = [] {
    std::vector<fs::path> files;
    std::error_code error;
    const fs::path library = "/usr/share/librecad/library";
    for (fs::recursive_directory_iterator it(library, error), end; !error && it != end;
         it.increment(error)) {
      if (it->path().extension() == ".dxf") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    std::vector<Sample> out;
    // Every 20th drawing: some sixty symbols from every part of the library.
    for (std::size_t i = 0; i < files.size(); i += 20) {
      try {
        Sample s{files[i].filename().string(), dxf::ReadFile(files[i].string()), {}};
        s.summary = cli::Summarize(s.name, s.drawing);
        out.push_back(std::move(s));
      } catch (const std::exception&) {
      }
    }
    return out;
  }();
  return samples;
}

template <bool kSvg>
void BM_LibrarySymbolPicture(benchmark::State& state) {
  const auto& samples = Samples();
  if (samples.empty()) {
    state.SkipWithError("needs the LibreCAD parts library (librecad-data)");
    return;
  }
  std::size_t next = 0, bytes = 0;
  for (auto _ : state) {
    const Sample& s = samples[next++ % samples.size()];
    const auto picture = cli::PictureOf(s.summary, s.drawing, static_cast<int>(state.range(0)));
    const std::string out = kSvg ? picture->Svg() : picture->Png();
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["symbols"] = static_cast<double>(samples.size());
  state.counters["bytes_per_picture"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

BENCHMARK_TEMPLATE(BM_LibrarySymbolPicture, false)
    ->Name("LibrarySymbolPng")
    ->Arg(240)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LibrarySymbolPicture, true)
    ->Name("LibrarySymbolSvg")
    ->Arg(512)
    ->Unit(benchmark::kMillisecond);

// The slowest of the sample, alone: the figure a user waits for at worst.
void BM_HeaviestSampledSymbolPng(benchmark::State& state) {
  const auto& samples = Samples();
  if (samples.empty()) {
    state.SkipWithError("needs the LibreCAD parts library (librecad-data)");
    return;
  }
  const auto heaviest =
      std::max_element(samples.begin(), samples.end(), [](const auto& a, const auto& b) {
        return a.drawing.entities.size() < b.drawing.entities.size();
      });
  state.SetLabel(heaviest->name + ", " + std::to_string(heaviest->drawing.entities.size()) +
                 " entities");
  for (auto _ : state) {
    const auto picture = cli::PictureOf(heaviest->summary, heaviest->drawing, 512);
    benchmark::DoNotOptimize(picture->Png());
  }
}
BENCHMARK(BM_HeaviestSampledSymbolPng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
