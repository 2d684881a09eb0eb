#include "engine/host/DrawingFiles.h"

#include "engine/dxf/DxfReader.h"
#include "engine/dxf/DxfWriter.h"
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

void WriteDrawingFile(const dxf::Drawing& drawing, const std::filesystem::path& file,
                      const host::String& what) {
  try {
    dxf::WriteFile(drawing, file.native());
  } catch (const dxf::WriteError& error) {
    throw host::HostError(kErrPathFileAccess, kHostErrorSource,
                          what + u": " + platform::FromUtf8(error.what()));
  }
}

}  // namespace engine
