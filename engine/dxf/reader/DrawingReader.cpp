#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/dxf/DxfReader.h"
#include "engine/dxf/reader/ByteInput.h"
#include "engine/dxf/reader/ReadContext.h"
#include "engine/dxf/reader/Sections.h"
#include "engine/dxf/reader/TagReader.h"

namespace dxf {

namespace {

using reader::ReadContext;

// Returns the section's name.
std::string ReadSection(ReadContext& ctx) {
  ctx.Open("a SECTION", "name");
  ctx.Advance();
  if (ctx.code() != 2) ctx.tags.FailAtTag("SECTION without its name (group code 2)");
  std::string name(ctx.tags.Text());
  ctx.Open("the " + name + " section", "ENDSEC");
  if (name == "HEADER") {
    reader::ReadHeaderSection(ctx);
  } else if (name == "TABLES") {
    reader::ReadTablesSection(ctx);
  } else if (name == "BLOCKS") {
    reader::ReadBlocksSection(ctx);
  } else if (name == "ENTITIES") {
    reader::ReadEntitiesSection(ctx);
  } else if (name == "OBJECTS") {
    reader::ReadObjectsSection(ctx);
  } else {
    reader::SkipSection(ctx);
  }
  return name;
}

// What is lenient here, because real files from other programs are sloppy:
// blank lines after the last tag, a file that ends after a complete section
// without EOF (noted in the warnings), anything after EOF, a missing HEADER
// (read as R12 in ANSI_1252). A file that ends inside a section, a section or
// block left open, or a value that is not what its group code needs is an error.
Drawing Read(reader::TagReader& tags, std::uint64_t size) {
  Drawing drawing;
  ReadContext ctx(tags, drawing);
  ctx.inputSize = size;
  bool anyTag = false, sawEof = false, sawHeader = false;
  std::string lastSection;
  while (tags.Next()) {
    anyTag = true;
    if (tags.IsMarker("EOF")) {
      sawEof = true;
      break;
    }
    if (tags.code() == 9 && lastSection == "HEADER") {
      ctx.Open("the HEADER section", "ENDSEC");
      reader::ContinueHeaderSection(ctx);
      continue;
    }
    if (!tags.IsMarker("SECTION"))
      tags.FailAtTag("expected SECTION or EOF, found group code " + std::to_string(tags.code()) +
                     " " + reader::Excerpt(tags.Text()));
    lastSection = ReadSection(ctx);
    if (lastSection == "HEADER") sawHeader = true;
  }
  if (!anyTag) tags.FailAtEnd("the file holds no DXF data");
  // Without a header there is no $ACADVER; only R12 drawings may leave it out.
  if (!sawHeader) drawing.version = "AC1009";
  if (!sawEof) drawing.warnings.push_back(tags.name() + ": the file ends without EOF");
  reader::DecodeCustomProperties(ctx);
  reader::ResolveGroups(ctx);
  if (ctx.decoder.replacements() > 0)
    drawing.warnings.push_back(tags.name() + ": " + std::to_string(ctx.decoder.replacements()) +
                               " invalid byte sequences in text, read as U+FFFD");
  return drawing;
}

}  // namespace

Drawing ReadBuffer(std::string_view bytes, const std::string& nameForMessages) {
  if (bytes.empty()) throw ReadError(nameForMessages + ": the file is empty");
  reader::ByteInput input(bytes);
  std::unique_ptr<reader::TagReader> tags = reader::OpenTagReader(input, nameForMessages);
  return Read(*tags, bytes.size());
}

Drawing ReadFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ReadError(path + ": cannot open: " + std::strerror(errno));
  // A device or a pipe has no end that bounds what is read from it (/dev/zero
  // would be one endless line); drawings are files.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    int error = S_ISDIR(info.st_mode) ? EISDIR : 0;
    ::close(fd);
    throw ReadError(path +
                    ": cannot open: " + (error != 0 ? std::strerror(error) : "not a regular file"));
  }
  reader::ByteInput input(fd, path, static_cast<std::uint64_t>(info.st_size));
  if (input.AtEnd()) throw ReadError(path + ": the file is empty");
  std::unique_ptr<reader::TagReader> tags = reader::OpenTagReader(input, path);
  return Read(*tags, static_cast<std::uint64_t>(info.st_size));
}

}  // namespace dxf
