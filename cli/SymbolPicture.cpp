/*
 * Turns a symbol file into a PNG preview: the file is parsed into a drawing, the drawing is
 * summarised, the renderer draws from both, and the bytes go to a file or to standard output.
 * Reader and writer errors are rethrown as std::runtime_error with their text kept, so callers
 * handle one type.
 */
#include "cli/SymbolPicture.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "cli/PictureRenderer.h"
#include "engine/dxf/DxfReader.h"
#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/AtomicFile.h"

namespace cli {

std::unique_ptr<render::DrawnPicture> PictureOf(const SymbolSummary& summary,
                                                const dxf::Drawing& drawing, int size) {
  std::vector<render::PartMark> parts;
  // Each mark refers to its entity by index, so `summary` must have been made from this same
  // `drawing`.
  for (const auto& part : summary.connectorParts) parts.push_back({part.entity, part.name});
  render::Caption caption{std::filesystem::path(summary.file).filename().string(), summary.kind,
                          summary.className.value_or("")};
  return PictureRenderer().Draw(drawing, parts, std::move(caption), size);
}

void WritePictureBytes(const std::string& bytes, const std::string& destination,
                       const dxf::writer::ReplaceOptions& options) {
  if (destination == "-") {
    // The flush is checked as well: fwrite may only fill the buffer, and a full disk then shows
    // first when it is emptied.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0)
      throw std::runtime_error("cannot write the picture to standard output");
    return;
  }
  try {
    dxf::writer::ReplaceFile(destination, bytes, options);
  } catch (const dxf::WriteError& error) {
    throw std::runtime_error(error.what());
  }
}

std::string PreviewFileOf(const std::string& symbolFile) {
  // Only the last extension is replaced: "a.b.sym" gives "a.b.png".
  return std::filesystem::path(symbolFile).replace_extension(".png").string();
}

std::string WritePreview(const std::string& symbolFile, int size,
                         const dxf::writer::ReplaceOptions& options) {
  dxf::Drawing drawing;
  try {
    drawing = dxf::ReadFile(symbolFile);
  } catch (const dxf::ReadError& error) {
    throw std::runtime_error(error.what());
  }
  const std::string png = PreviewFileOf(symbolFile);
  WritePictureBytes(PictureOf(Summarize(symbolFile, drawing), drawing, size)->Png(), png, options);
  return png;
}

}  // namespace cli
