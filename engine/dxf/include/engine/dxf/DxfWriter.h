#pragma once

// Writing the plain description of DxfModel.h as a DXF R2013 (AC1027) drawing: UTF-8,
// LF line ends, every table, block and object that AutoCAD, ezdxf and LibreCAD expect.
// The writer only encodes; moving entities and turning attribute sets into XDATA is
// the caller's business (see Transform.h for moving), though the moved entities of
// Drawing::moved are written moved, one at a time, without a moved copy of them all.
//
// What is written as given and what is adapted:
// - Handles are assigned afresh; EntityCommon::handle is not used, so a 1005 XDATA
//   value that names a handle of the source file points nowhere afterwards.
// - A value cannot carry a line break. In TEXT, ATTRIB, ATTDEF, XDATA strings and
//   custom properties a line break (CR LF, CR or LF) becomes one space, as do other
//   control characters but the tab. In MTEXT it becomes the paragraph code \P.
// - TEXT, ATTRIB and ATTDEF values get their "%%" runs and "\U+"/"\M+" sequences
//   escaped, so that readers that resolve those codes get the same text back.
// - XDATA strings are kept whole even past the 255 bytes that AutoCAD documents per
//   1000 group: a 1000 group cannot be split without changing the values, ezdxf and
//   LibreCAD read long ones, and cutting would lose data.
// - Linetypes are written by name only (the model keeps no dash pattern), so readers
//   draw them continuous; hatch patterns other than SOLID likewise carry no pattern
//   lines, so readers that do not know the pattern by name draw only the outline.
// - A polyline is always written as LWPOLYLINE.
// - A TEXT flagged as an attribute but not attached to an INSERT is written as TEXT.
//
// A drawing that cannot be written faithfully is refused with WriteError naming the
// culprit: names that DXF tables do not allow, an INSERT of an undefined block, a cycle
// of blocks, numbers that are not finite, invalid UTF-8, XDATA values that do not fit
// their group codes, splines whose counts do not match, GROUP members out of range.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/writer/AtomicFile.h"

namespace dxf {

// what() is one line; for files it reads "cannot write PATH: REASON".
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What writing a drawing works out before its first byte (the table entries, the
// extents), kept from CheckWritable so that writing the drawing after it need not work
// it out again. It holds for that drawing as long as nothing but its custom properties
// changes.
class WritePreparation;

// Writes the drawing to `path` without ever leaving a half-written file, as
// writer::ReplaceFile (AtomicFile.h) does: only a regular file is replaced, and on any
// failure `path` is left as it was. `replaceReadOnly` lets a read-only file be replaced.
// `prepared`, when given, is CheckWritable's for this drawing.
void WriteFile(const Drawing& drawing, const std::string& path, bool replaceReadOnly = false,
               const WritePreparation* prepared = nullptr);
// As above, with `options` saying whether a read-only file may be replaced and whether
// the folder is synced.
void WriteFile(const Drawing& drawing, const std::string& path,
               const writer::ReplaceOptions& options, const WritePreparation* prepared = nullptr);

// The file's text, as WriteFile would write it.
std::string WriteString(const Drawing& drawing);

// Throws the WriteError that WriteString would throw for the drawing, without making
// the text; when it would write it, returns what it worked out on the way.
std::shared_ptr<const WritePreparation> CheckWritable(const Drawing& drawing);

// Gives every layer, linetype, text style and block a name the tables can hold, so that
// a drawing the reader took is never refused for its names: characters DXF names may
// not hold become '_', an empty name becomes "_", and a name that then meets another
// (regardless of case) gets "_2", "_3"... Every use of a renamed entry follows it.
// Returns one line per renamed entry naming the old and the new name; empty when the
// drawing was left as it was.
std::vector<std::string> ReplaceUnwritableNames(Drawing& drawing);

}  // namespace dxf
