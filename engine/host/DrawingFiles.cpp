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

namespace {

[[noreturn]] void RaiseWriteError(const host::String& what, const std::string& message) {
  throw host::HostError(kErrPathFileAccess, kHostErrorSource,
                        what + u": " + platform::FromFileName(message));
}

}  // namespace

void WriteDrawingFile(const dxf::Drawing& drawing, const std::filesystem::path& file,
                      const host::String& what, bool replaceReadOnly,
                      const dxf::WritePreparation* prepared) {
  try {
    dxf::WriteFile(drawing, file.native(), replaceReadOnly, prepared);
  } catch (const dxf::WriteError& error) {
    RaiseWriteError(what, error.what());
  }
}

std::shared_ptr<const dxf::WritePreparation> CheckDrawingFile(const dxf::Drawing& drawing,
                                                              const std::filesystem::path& file,
                                                              const host::String& what,
                                                              bool replaceReadOnly) {
  if (auto refused = dxf::writer::WhyNotReplaceable(file.native(), {replaceReadOnly})) {
    RaiseWriteError(what, "cannot write " + file.native() + ": " + *refused);
  }
  try {
    return dxf::CheckWritable(drawing);
  } catch (const dxf::WriteError& error) {
    RaiseWriteError(what, "cannot write " + file.native() + ": " + error.what());
  }
}

}  // namespace engine
