/*
 * Stands in for the form's analysis and save steps: an analysis call is answered from preset
 * public fields, and a save call is recorded rather than carried out. A test therefore sets the
 * fields first, runs the form, and then reads the call counter and the recorded saves.
 */
#pragma once

// The extraction form with the analysis and the output replaced by test doubles, so
// that the driver's own paths can be walked.

#include <functional>
#include <vector>

#include "form/frmSymbolExtract.h"

class DriverForm : public symbol_extract::frmSymbolExtract {
 public:
  struct SaveCall {
    host::String fileName;
    std::int32_t primitiveCount;
    double datumX, datumY;
  };

  bool analysisResult = true;
  symbol_extract::SymbolDefinition analysisGives;
  std::function<void()> duringAnalysis;
  int analysisCalls = 0;
  std::vector<SaveCall> saves;

  bool ProcessDrawingElements(std::int32_t& primitiveCount,
                              symbol_extract::DrawingObjects& primitives,
                              symbol_extract::SymbolDefinition& definition) override {
    ++analysisCalls;
    // The hook runs before the outputs are filled, so a change it makes to analysisGives or
    // analysisResult still counts in the same call.
    if (duringAnalysis) duringAnalysis();
    definition = analysisGives;
    primitiveCount = 1;
    primitives.assign(1, nullptr);
    if (!analysisResult) igCommand1->Done(host::kTrue);
    return analysisResult;
  }

  void SaveSymbol(host::SheetPtr&, host::String& fileName, std::int32_t& primitiveCount,
                  symbol_extract::DrawingObjects&,
                  symbol_extract::SymbolDefinition& definition) override {
    saves.push_back({fileName, primitiveCount, definition.DatumX, definition.DatumY});
  }
};
