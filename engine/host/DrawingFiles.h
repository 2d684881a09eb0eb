#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/DxfWriter.h"
#include "host/HostTypes.h"

namespace engine {

// The host's file reads and writes, with the DXF reader's and writer's failures turned
// into host errors that carry their messages.

// Raises 321 for a file that is not a readable drawing.
dxf::Drawing ReadDrawingFile(const std::filesystem::path& file);

// Writes beside the file and then replaces it, so a failure leaves whatever was there.
// Only a regular file is replaced, and a read-only one only when `options` say so; the
// folder is synced unless they say not to.
// Raises 75 with the writer's reason, after `what` ("Symbol file", ...).
// `prepared` is what WhyNotWritable worked out for this drawing, or none.
void WriteDrawingFile(const dxf::Drawing& drawing, const std::filesystem::path& file,
                      const host::String& what, const dxf::writer::ReplaceOptions& options = {},
                      const dxf::WritePreparation* prepared = nullptr);

// Why the drawing could not be written there, without writing anything: the writer's
// one line, "cannot write PATH: REASON" (the path is refused, or the writer refuses the
// drawing). Nothing when it could; then `prepared`, when given, gets what the check
// worked out, for writing the drawing later.
std::optional<std::string> WhyNotWritable(
    const dxf::Drawing& drawing, const std::filesystem::path& file, bool replaceReadOnly = false,
    std::shared_ptr<const dxf::WritePreparation>* prepared = nullptr);

// Raises 75 with the writer's line `why`, after `what`, as WriteDrawingFile does.
[[noreturn]] void RaiseWriteError(const host::String& what, const std::string& why);

}  // namespace engine
