#pragma once

#include <memory>
#include <string>

#include "cli/SymbolSummary.h"
#include "engine/dxf/DxfModel.h"
#include "render/Renderer.h"

namespace cli {

inline constexpr int kDefaultPictureSize = 512;

// The picture of a symbol file that was read as `drawing` and summarised as `summary`,
// drawn by the picture renderer (loaded here the first time). Throws std::runtime_error.
std::unique_ptr<render::DrawnPicture> PictureOf(const SymbolSummary& summary,
                                                const dxf::Drawing& drawing, int size);

// Writes the picture's bytes to `destination` whole (or not at all), or to standard
// output for "-". Throws std::runtime_error naming the file.
void WritePictureBytes(const std::string& bytes, const std::string& destination);

// Writes NAME.png beside the symbol file NAME.sym (of `size` pixels), reading the file
// back as any reader would. Returns the picture's path; throws std::runtime_error.
std::string WritePreview(const std::string& symbolFile, int size = kDefaultPictureSize);

}  // namespace cli
