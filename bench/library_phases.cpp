// Where the time of converting the LibreCAD parts library (Debian librecad-data) goes,
// drawing by drawing, in one process: starting a child, reading a drawing, building
// its model in a host, a whole extraction, and writing a symbol's text and publishing
// its file. Each iteration walks the whole library. Measures only.
//
// The analysis is what a whole extraction spends beyond loading and writing.
// bench/convert_library.sh times the real thing: limner on the library, child
// processes and all.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "cli/DrawingWalk.h"
#include "cli/Extraction.h"
#include "engine/dxf/DxfReader.h"
#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/AtomicFile.h"
#include "engine/host/Host.h"

namespace {

namespace fs = std::filesystem;

const std::vector<cli::FoundDrawing>& Library() {
  static const std::vector<cli::FoundDrawing> drawings =
      cli::FindDrawings({"/usr/share/librecad/library"}).drawings;
  return drawings;
}

// A folder for the symbols written, on the same file system as a user's output would be.
const fs::path& OutputFolder() {
  static const fs::path folder = [] {
    char pattern[] = "/var/tmp/limner-bench-XXXXXX";
    return fs::path(::mkdtemp(pattern));
  }();
  return folder;
}

bool Skip(benchmark::State& state) {
  if (!Library().empty()) return false;
  state.SkipWithError("librecad-data is not installed");
  return true;
}

void Count(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Library().size()));
}

void BM_StartChild(benchmark::State& state) {
  if (Skip(state)) return;
  for (auto _ : state) {
    for (std::size_t i = 0; i < Library().size(); ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) ::_exit(0);
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
  }
  Count(state);
}

void BM_ReadDrawing(benchmark::State& state) {
  if (Skip(state)) return;
  for (auto _ : state) {
    for (const auto& drawing : Library()) {
      try {
        benchmark::DoNotOptimize(dxf::ReadFile(drawing.file.string()));
      } catch (const dxf::ReadError&) {
      }
    }
  }
  Count(state);
}

void BM_LoadIntoHost(benchmark::State& state) {
  if (Skip(state)) return;
  for (auto _ : state) {
    for (const auto& drawing : Library()) {
      engine::Host host;
      host.Reporter().Output(nullptr);
      try {
        benchmark::DoNotOptimize(host.LoadDrawing(drawing.file));
      } catch (const host::HostError&) {
      }
    }
  }
  Count(state);
}

void BM_WholeExtraction(benchmark::State& state) {
  if (Skip(state)) return;
  for (auto _ : state) {
    for (const auto& drawing : Library()) {
      cli::ExtractionJob job;
      job.drawing = drawing.file;
      job.choose = "symbol";
      job.nameAfterDrawing = true;
      job.outputFolder = OutputFolder().string();
      benchmark::DoNotOptimize(cli::ExtractDrawing(job));
    }
  }
  Count(state);
}

// The writer's part alone: the drawings as read, turned into DXF text.
void BM_WriteText(benchmark::State& state) {
  if (Skip(state)) return;
  std::vector<dxf::Drawing> drawings;
  for (const auto& drawing : Library()) {
    try {
      drawings.push_back(dxf::ReadFile(drawing.file.string()));
      dxf::ReplaceUnwritableNames(drawings.back());
    } catch (const dxf::ReadError&) {
    }
  }
  for (auto _ : state) {
    for (const auto& drawing : drawings) {
      try {
        benchmark::DoNotOptimize(dxf::WriteString(drawing));
      } catch (const dxf::WriteError&) {
      }
    }
  }
  Count(state);
}

// Publishing a small file whole: temporary file, sync, rename.
void BM_PublishFile(benchmark::State& state) {
  if (Skip(state)) return;
  const std::string text(20000, 'x');
  const std::string file = (OutputFolder() / "published.sym").string();
  for (auto _ : state) {
    for (std::size_t i = 0; i < Library().size(); ++i) dxf::writer::ReplaceFile(file, text);
  }
  Count(state);
}

BENCHMARK(BM_StartChild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadIntoHost)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WholeExtraction)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WriteText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PublishFile)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  // Tests and benchmarks never use the user's registry.
  if (!std::getenv("LIMNER_REGISTRY"))
    ::setenv("LIMNER_REGISTRY", (OutputFolder() / "registry.sqlite").c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(OutputFolder());
  return 0;
}
