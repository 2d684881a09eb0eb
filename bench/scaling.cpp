// Scaling runs of the three steps whose cost once grew with the square of the drawing:
// the leader step (primitives, one in ten named by a leader), the placement of CLASS
// texts, and the bounds and one distance of a single spline. Each prints its time
// against N and the exponent fitted to log(time) over log(N); near 1 is linear.

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchDrawing.h"
#include "engine/host/Host.h"
#include "engine/model/Model.h"
#include "engine/testing/Builder.h"
#include "form/frmSymbolExtract.h"

using symbol_extract::ClassTextCollection;
using symbol_extract::DrawingObjects;
using symbol_extract::frmSymbolExtract;

namespace {

double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One run per N (after the drawing is built); the best of three for small N.
void Scale(const char* what, const std::vector<int>& sizes,
           const std::function<std::function<void()>(BenchDrawing&, int)>& prepare) {
  std::printf("%s\n%10s %12s\n", what, "N", "seconds");
  std::vector<double> xs, ys;
  for (int n : sizes) {
    double best = INFINITY;
    for (int repeat = 0; repeat < (n <= 10000 ? 3 : 1); ++repeat) {
      BenchDrawing drawing;
      const auto run = prepare(drawing, n);
      best = std::fmin(best, Seconds(run));
    }
    std::printf("%10d %12.4f\n", n, best);
    xs.push_back(std::log(n));
    ys.push_back(std::log(std::fmax(best, 1e-9)));
  }
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    mx += xs[i] / xs.size();
    my += ys[i] / ys.size();
  }
  double sxy = 0, sxx = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    sxy += (xs[i] - mx) * (ys[i] - my);
    sxx += (xs[i] - mx) * (xs[i] - mx);
  }
  std::printf("fitted exponent: %.2f\n\n", sxy / sxx);
}

std::function<void()> Leaders(BenchDrawing& drawing, int primitives) {
  constexpr double kSpacing = 10;
  constexpr int kColumns = 100;
  auto& build = drawing.Build();
  for (int i = 0; i < primitives; ++i) {
    const double x = (i % kColumns) * kSpacing, y = (i / kColumns) * kSpacing;
    build.Line(u"SYMBOL", x, y, x + 5, y);
    if (i % 10 != 0) continue;
    auto box = build.Text(u"PART-NAMES", u"P", x + 1, y + 4);
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    box->Range(xmin, ymin, xmax, ymax);
    build.Line(u"PART-NAMES", (xmin + xmax) / 2, (ymin + ymax) / 2, x + 2.5, y);
  }
  drawing.Host().ActiveModel()->SelectAll();
  return [&drawing] {
    frmSymbolExtract form;
    form.m_oRADApp = drawing.Host().Rad();
    std::int32_t primitiveCount = 0, partNameCount = 0;
    DrawingObjects primitiveList, partNameBoxes;
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    form.ProcessParts(primitiveCount, primitiveList, partNameCount, partNameBoxes, xmin, ymin, xmax,
                      ymax);
    host::String messageText;
    host::VBool warningFlag = host::kFalse;
    form.ProcessLeaders(partNameBoxes, primitiveList, messageText, warningFlag);
  };
}

std::function<void()> ClassTexts(BenchDrawing& drawing, int count) {
  // Heights repeat, so ties are common, as on a real CLASS layer.
  for (int i = 0; i < count; ++i) {
    drawing.Build().Text(u"CLASS", u"Class=TAG", 0, static_cast<double>((i * 7919) % 1000));
  }
  drawing.Host().ActiveModel()->SelectAll();
  return [&drawing] {
    frmSymbolExtract form;
    form.m_oRADApp = drawing.Host().Rad();
    ClassTextCollection texts;
    host::String message;
    form.ProcessClassInfo(texts, message);
  };
}

std::function<void()> Spline(BenchDrawing& drawing, int controlPoints) {
  dxf::Spline spline;
  spline.degree = 3;
  for (int i = 0; i < controlPoints; ++i) {
    spline.controlPoints.push_back({i * 1.0, std::sin(i * 0.3) * 20, 0});
  }
  dxf::Entity entity;
  entity.common.layer = "SYMBOL";
  entity.data = spline;
  auto object = drawing.Build().Add(entity);
  return [object] {
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    object->Range(xmin, ymin, xmax, ymax);
    double x = xmax / 2, y = ymax + 1, aux = 0;
    object->GetGeometry()->MinDistanceFromPoint(x, y, aux);
  };
}

}  // namespace

int main() {
  const std::vector<int> sizes = {1000, 3000, 10000, 30000, 100000};
  Scale("leader step: primitives, one in ten with a leader", sizes, Leaders);
  Scale("CLASS texts", sizes, ClassTexts);
  Scale("one spline: Range and one distance, by control points", sizes, Spline);
  return 0;
}
