// The leader step on generated drawings: a grid of lines, some of them named by a
// part-name text box and a leader. Every leader tests its ends against every part-name
// box and every primitive, so the time per leader grows with the drawing.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "bench/BenchDrawing.h"
#include "engine/host/Host.h"
#include "engine/model/Model.h"
#include "engine/testing/Builder.h"
#include "form/frmSymbolExtract.h"

using symbol_extract::DrawingObjects;
using symbol_extract::frmSymbolExtract;

namespace {

constexpr double kSpacing = 10;
constexpr int kColumns = 100;

// Lines on a grid; every `leaderEvery`-th one gets a part name above it and a leader
// from the name's box to the middle of the line. Nothing else is near enough to hit.
void BuildDrawing(engine::Builder& build, int primitives, int leaderEvery) {
  for (int i = 0; i < primitives; ++i) {
    const double x = (i % kColumns) * kSpacing;
    const double y = (i / kColumns) * kSpacing;
    build.Line(u"SYMBOL", x, y, x + 5, y);
    if (i % leaderEvery != 0) continue;
    auto box = build.Text(u"PART-NAMES", u"P", x + 1, y + 4);
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    box->Range(xmin, ymin, xmax, ymax);
    build.Line(u"PART-NAMES", (xmin + xmax) / 2, (ymin + ymax) / 2, x + 2.5, y);
  }
}

// Arguments: number of primitives, percentage of them that carry a leader.
void BM_ProcessLeaders(benchmark::State& state) {
  const int primitives = static_cast<int>(state.range(0));
  const int percent = static_cast<int>(state.range(1));
  BenchDrawing drawing;
  BuildDrawing(drawing.Build(), primitives, 100 / percent);
  drawing.Host().ActiveModel()->SelectAll();

  frmSymbolExtract form;
  form.m_oRADApp = drawing.Host().Rad();
  std::int32_t primitiveCount = 0, partNameCount = 0;
  DrawingObjects primitiveList, partNameBoxes;
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  form.ProcessParts(primitiveCount, primitiveList, partNameCount, partNameBoxes, xmin, ymin, xmax,
                    ymax);

  std::int32_t leaders = 0;
  for (auto _ : state) {
    host::String messageText;
    host::VBool warningFlag = host::kFalse;
    leaders = form.ProcessLeaders(partNameBoxes, primitiveList, messageText, warningFlag);
    benchmark::DoNotOptimize(messageText);
  }
  state.counters["leaders"] = leaders;
  state.counters["per_leader"] = benchmark::Counter(
      leaders, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ProcessLeaders)
    ->ArgsProduct({{1000, 10000, 100000}, {1, 10}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
