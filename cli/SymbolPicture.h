#pragma once

#include <memory>
#include <string>

#include "cli/SymbolSummary.h"
#include "engine/dxf/DxfModel.h"
#include "engine/dxf/writer/AtomicFile.h"
#include "render/Renderer.h"

namespace cli {

inline constexpr int kDefaultPictureSize = 512;

// The picture of a symbol file that was read as `drawing` and summarised as `summary`,
// drawn by the picture renderer (loaded here the first time). Throws std::runtime_error.
std::unique_ptr<render::DrawnPicture> PictureOf(const SymbolSummary& summary,
                                                const dxf::Drawing& drawing, int size);

// Writes the picture's bytes to `destination` whole (or not at all), as `options` say, or
// to standard output for "-". Throws std::runtime_error naming the file.
void WritePictureBytes(const std::string& bytes, const std::string& destination,
                       const dxf::writer::ReplaceOptions& options = {});

// NAME.png for the symbol file NAME.sym: where its preview goes.
std::string PreviewFileOf(const std::string& symbolFile);

// Writes the preview of the symbol file (of `size` pixels), reading the file back as any
// reader would. Returns the picture's path; throws std::runtime_error.
std::string WritePreview(const std::string& symbolFile, int size = kDefaultPictureSize,
                         const dxf::writer::ReplaceOptions& options = {});

}  // namespace cli
