/*
 * Reads and writes drawing files for the host, turning the DXF library's ReadError and WriteError
 * into host errors with a number and a message. WhyNotWritable asks beforehand whether a write
 * would be refused, and can hand back the preparation that WriteDrawingFile accepts later.
 */
#include "engine/host/DrawingFiles.h"

#include "engine/dxf/DxfReader.h"
#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/AtomicFile.h"
#include "engine/host/HostErrors.h"
#include "platform/Strings.h"

namespace engine {

dxf::Drawing ReadDrawingFile(const std::filesystem::path& file) {
  try {
    return dxf::ReadFile(file.native());
  } catch (const dxf::ReadError& error) {
    throw host::HostError(kErrInvalidFileFormat, kHostErrorSource,
                          platform::FromUtf8(error.what()));
  }
}

// Does not return: it throws, with `what` naming the thing being written in front of the reason.
void RaiseWriteError(const host::String& what, const std::string& why) {
  throw host::HostError(kErrPathFileAccess, kHostErrorSource,
                        what + u": " + platform::FromFileName(why));
}

void WriteDrawingFile(const dxf::Drawing& drawing, const std::filesystem::path& file,
                      const host::String& what, const dxf::writer::ReplaceOptions& options,
                      const dxf::WritePreparation* prepared) {
  try {
    dxf::WriteFile(drawing, file.native(), options, prepared);
  } catch (const dxf::WriteError& error) {
    RaiseWriteError(what, error.what());
  }
}

// Gives the reason as text instead of raising it; no value means that no obstacle was found.
std::optional<std::string> WhyNotWritable(const dxf::Drawing& drawing,
                                          const std::filesystem::path& file, bool replaceReadOnly,
                                          std::shared_ptr<const dxf::WritePreparation>* prepared) {
  // The target file is asked first, so its refusal is reported without checking the drawing.
  if (auto refused = dxf::writer::WhyNotReplaceable(file.native(), {replaceReadOnly})) {
    return "cannot write " + file.native() + ": " + *refused;
  }
  try {
    auto checked = dxf::CheckWritable(drawing);
    // Set only when the check passes; after a refusal the caller's pointer is unchanged.
    if (prepared) *prepared = std::move(checked);
  } catch (const dxf::WriteError& error) {
    return "cannot write " + file.native() + ": " + error.what();
  }
  return std::nullopt;
}

}  // namespace engine
