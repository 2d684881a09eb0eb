// Throughput of the DXF reader on a drawing of about 30 MB (lines, arcs, texts,
// polylines), written once to a temporary file. Measures only.
//
// `bench_dxf_read --write-drawing PATH` writes that drawing and exits, so that
// bench/compare_ezdxf.sh can time ezdxf on the very same file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/dxf/DxfReader.h"

namespace {

// One unit is a LINE, an ARC, a TEXT and an LWPOLYLINE, so the drawing holds 208,000 entities;
// 52,000 units of 580 bytes make the 30 MB.
constexpr int kUnits = 52000;  // about 580 bytes each

// A DXF tag is two lines, the group code and then its value. Nothing is escaped, so a line break
// inside a value would put every later pair out of step.
void WriteTag(std::string& out, int code, const std::string& value) {
  out += std::to_string(code);
  out += '\n';
  out += value;
  out += '\n';
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

void WriteBenchmarkDrawing(const std::string& path) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  std::string out;
  // Emptying the buffer after each write keeps it near 1 MiB instead of letting it grow to the
  // whole drawing.
  auto flush = [&] {
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    out.clear();
  };
  // The code page named here is what makes the byte 0xE9 in the TEXT values an é.
  for (const char* tag :
       {"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "9", "$DWGCODEPAGE", "3",
        "ANSI_1252", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"})
    out += std::string(tag) + "\n";
  long handle = 0x100;
  // Starts an entity. Code 0 must come first because it ends the previous entity, and the subclass
  // marker comes last because the caller's own tags belong under it. Handles count up in
  // hexadecimal, so each is unique: 100, 101, 102 and so on.
  auto common = [&](const char* kind, const char* subclass, const char* layer) {
    WriteTag(out, 0, kind);
    WriteTag(out, 5, [&] {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%lX", handle++);
      return std::string(hex);
    }());
    WriteTag(out, 100, "AcDbEntity");
    WriteTag(out, 8, layer);
    WriteTag(out, 100, subclass);
  };
  for (int i = 0; i < kUnits; ++i) {
    // x repeats every 1000 units while y climbs by 0.001 a unit: i = 1500 gives x = 500, y = 1.5.
    double x = i % 1000, y = i / 1000.0;
    common("LINE", "AcDbLine", "GEOMETRY");
    WriteTag(out, 10, Number(x));
    WriteTag(out, 20, Number(y));
    WriteTag(out, 30, "0.0");
    WriteTag(out, 11, Number(x + 0.5));
    WriteTag(out, 21, Number(y + 0.25));
    WriteTag(out, 31, "0.0");
    common("ARC", "AcDbCircle", "GEOMETRY");
    WriteTag(out, 10, Number(x));
    WriteTag(out, 20, Number(y));
    WriteTag(out, 30, "0.0");
    WriteTag(out, 40, Number(0.125 + i % 7));
    WriteTag(out, 100, "AcDbArc");
    WriteTag(out, 50, Number(i % 360));
    // The end angle wraps at 360, so some arcs cross zero: i = 300 runs from 300 to 30 degrees.
    WriteTag(out, 51, Number((i + 90) % 360));
    common("TEXT", "AcDbText", "PART-NAMES");
    WriteTag(out, 10, Number(x));
    WriteTag(out, 20, Number(y));
    WriteTag(out, 30, "0.0");
    WriteTag(out, 40, "2.5");
    WriteTag(out, 1, "Part %%c" + std::to_string(i) + " caf\xE9");
    WriteTag(out, 100, "AcDbText");
    common("LWPOLYLINE", "AcDbPolyline", "GEOMETRY");
    // The vertex count must match the loop below; flag 1 closes the polyline.
    WriteTag(out, 90, "4");
    WriteTag(out, 70, "1");
    for (int v = 0; v < 4; ++v) {
      WriteTag(out, 10, Number(x + v));
      WriteTag(out, 20, Number(y + (v % 2)));
      // A bulge follows the vertex it belongs to and bends the segment leaving it, here the one
      // from the second vertex to the third.
      if (v == 1) WriteTag(out, 42, "0.5");
    }
    // Tested once per unit, so the buffer passes 1 MiB by less than one unit.
    if (out.size() > (1 << 20)) flush();
  }
  for (const char* tag : {"0", "ENDSEC", "0", "EOF"}) out += std::string(tag) + "\n";
  flush();
}

// Owns the temporary file for both benchmarks. The process id in the name keeps simultaneous runs
// apart, and reading the file back gives the buffer exactly the bytes on disk.
class BenchmarkDrawing {
 public:
  BenchmarkDrawing()
      : path_((std::filesystem::temp_directory_path() /
               ("limner_bench_dxf_read_" + std::to_string(getpid()) + ".dxf"))
                  .string()) {
    WriteBenchmarkDrawing(path_);
    std::ifstream in(path_, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ~BenchmarkDrawing() { std::filesystem::remove(path_); }
  const std::string& path() const { return path_; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string path_;
  std::string bytes_;
};

// Built on first use, so --write-drawing never creates the temporary file; the static's destructor
// removes it at normal exit.
const BenchmarkDrawing& Drawing() {
  static BenchmarkDrawing drawing;
  return drawing;
}

// The drawing is fetched before the loop, which keeps generating it out of the timing. Freeing
// each result is timed, as it dies inside the iteration.
void BM_ReadFile(benchmark::State& state) {
  const BenchmarkDrawing& drawing = Drawing();
  for (auto _ : state) {
    dxf::Drawing read = dxf::ReadFile(drawing.path());
    benchmark::DoNotOptimize(read.entities.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(drawing.bytes().size()));
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

// Parses the same bytes from memory, so the gap to BM_ReadFile shows what going through the file
// costs.
void BM_ReadBuffer(benchmark::State& state) {
  const BenchmarkDrawing& drawing = Drawing();
  for (auto _ : state) {
    dxf::Drawing read = dxf::ReadBuffer(drawing.bytes(), "bench.dxf");
    benchmark::DoNotOptimize(read.entities.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(drawing.bytes().size()));
}
BENCHMARK(BM_ReadBuffer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Handled before the benchmark library sees the arguments, since it would report this flag as
  // unrecognized.
  if (argc == 3 && std::strcmp(argv[1], "--write-drawing") == 0) {
    WriteBenchmarkDrawing(argv[2]);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
