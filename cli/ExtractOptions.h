#pragma once

#include <string>
#include <vector>

namespace cli {

// The flags of `limner extract` as parsed.
struct ExtractOptions {
  std::vector<std::string> drawings;
  std::string window;
  std::vector<std::string> layers;
  bool batch = false;
  std::string ui;  // --ui: desktop, terminal, batch; empty: $LIMNER_UI or what is there
  bool noInput = false;
  std::string choose;  // empty: not given, the results dialog is cancelled in batch
  std::string output;
  std::string outDir;
  std::string allAsParts;
  std::string report;
  bool force = false;  // replace read-only files
  bool trace = false;
  bool preview = false;
  bool quiet = false;
  bool verbose = false;
  int jobs = 0;  // 0: one per usable core
  double timeout = 60;
};

}  // namespace cli
