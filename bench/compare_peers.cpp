// One reader per call, for bench/compare: `bench_compare_peers READER FILE` reads the
// file with that reader and prints the seconds it took and the entities it met.
// Readers: limner (dxf::ReadFile), dxflib, dime, memchr (a line count, the floor
// of any text reader). Measures only.

#include <dime/Input.h>
#include <dime/Model.h>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/dxf/DxfReader.h"

namespace {

// dxflib calls back once per entity; counting is all the work asked of it.
class Counter : public DL_CreationAdapter {
 public:
  long entities = 0;
  void addLine(const DL_LineData&) override { ++entities; }
  void addArc(const DL_ArcData&) override { ++entities; }
  void addText(const DL_TextData&) override { ++entities; }
  void addPolyline(const DL_PolylineData&) override { ++entities; }
  void addCircle(const DL_CircleData&) override { ++entities; }
  void addPoint(const DL_PointData&) override { ++entities; }
};

long MemchrLines(const char* path) {
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return -1;
  struct stat info {};
  ::fstat(fd, &info);
  const auto size = static_cast<std::size_t>(info.st_size);
  const char* data = static_cast<const char*>(::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
  long lines = 0;
  for (const char* at = data; (at = static_cast<const char*>(std::memchr(
                                   at, '\n', size - static_cast<std::size_t>(at - data))));
       ++at) {
    ++lines;
  }
  ::munmap(const_cast<char*>(data), size);
  ::close(fd);
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s limner|dxflib|dime|memchr FILE\n", argv[0]);
    return 2;
  }
  const std::string reader = argv[1];
  const char* path = argv[2];
  const auto start = std::chrono::steady_clock::now();
  long count = 0;
  if (reader == "limner") {
    count = static_cast<long>(dxf::ReadFile(path).entities.size());
  } else if (reader == "dxflib") {
    Counter counter;
    DL_Dxf dxf;
    if (!dxf.in(path, &counter)) return 1;
    count = counter.entities;
  } else if (reader == "dime") {
    dimeInput in;
    if (!in.setFile(path)) return 1;
    dimeModel model;
    if (!model.read(&in)) return 1;
    count = model.getNumLayers();
  } else if (reader == "memchr") {
    count = MemchrLines(path);
  } else {
    std::fprintf(stderr, "unknown reader %s\n", argv[1]);
    return 2;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.6f %ld\n", seconds, count);
  return 0;
}
