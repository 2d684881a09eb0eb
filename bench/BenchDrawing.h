#pragma once

// The host with an empty drawing open, for benchmarks that build their drawing in
// memory; the drawing's folder is removed afterwards.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "engine/host/Host.h"
#include "engine/testing/Builder.h"

class BenchDrawing {
 public:
  BenchDrawing() {
    char pattern[] = "/tmp/limner-bench-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    host_.Reporter().Output(nullptr);
    const auto file = folder_ / "drawing.dxf";
    std::ofstream(file) << "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
    host_.LoadDrawing(file);
    builder_.emplace(host_.ActiveModel());
  }
  ~BenchDrawing() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  BenchDrawing(const BenchDrawing&) = delete;
  BenchDrawing& operator=(const BenchDrawing&) = delete;

  engine::Host& Host() { return host_; }
  engine::Builder& Build() { return *builder_; }

 private:
  std::filesystem::path folder_;
  engine::Host host_;
  std::optional<engine::Builder> builder_;
};
