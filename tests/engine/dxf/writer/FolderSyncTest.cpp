// A write syncs its file before naming it, and its folder after, unless the caller takes
// the folder over; the caller then syncs the folders of many writes once each.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>

#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/AtomicFile.h"
#include "support/CaseName.h"
#include "support/WriterTestSupport.h"

namespace {

struct Synced {
  dev_t device;
  ino_t inode;
  bool operator==(const Synced&) const = default;
};

// What this program synced, without allocating: a write may run in a forked child.
std::array<Synced, 64> folderSyncs;
std::atomic<std::size_t> folderSyncCount{0};
std::atomic<std::size_t> fileSyncCount{0};

}  // namespace

// Found before the C library's, so every fsync of this program passes here on its way.
extern "C" int fsync(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) == 0) {
    if (!S_ISDIR(info.st_mode)) {
      ++fileSyncCount;
    } else if (const std::size_t at = folderSyncCount++; at < folderSyncs.size()) {
      folderSyncs[at] = {info.st_dev, info.st_ino};
    }
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace test_support {
namespace {

namespace fs = std::filesystem;

Synced IdentityOf(const fs::path& folder) {
  struct stat info {};
  EXPECT_EQ(::stat(folder.c_str(), &info), 0) << folder;
  return {info.st_dev, info.st_ino};
}

std::vector<Synced> FoldersSynced() {
  const std::size_t count = std::min(folderSyncCount.load(), folderSyncs.size());
  return {folderSyncs.begin(), folderSyncs.begin() + static_cast<long>(count)};
}

void ForgetSyncs() {
  folderSyncCount = 0;
  fileSyncCount = 0;
}

dxf::Drawing OneLine() {
  dxf::Drawing d;
  d.entities.push_back(MakeEntity(dxf::Line{{0, 0, 0}, {1, 0, 0}}, "OUTLINE"));
  return d;
}

struct WriteCase {
  const char* name;
  bool existing;  // replaced by a rename rather than linked in as new
  std::function<void(const std::string& path)> write;
  bool folderSynced;
};

class AWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(AWrite, SyncsItsFileAndItsFolderOnlyWhenAsked) {
  TempFolder folder;
  const std::string path = folder.File("part.sym");
  if (GetParam().existing) WriteBytes(path, "old");
  ForgetSyncs();
  GetParam().write(path);
  EXPECT_EQ(fileSyncCount, 1u);
  const auto expected = GetParam().folderSynced ? std::vector<Synced>{IdentityOf(folder.Path())}
                                                : std::vector<Synced>{};
  EXPECT_EQ(FoldersSynced(), expected);
  EXPECT_NE(ReadBytes(path), "old");
}

void ReplaceBytes(const std::string& path, bool syncFolder) {
  dxf::writer::ReplaceFile(path, "new", {.syncFolder = syncFolder});
}

void ReplaceDrawing(const std::string& path, bool syncFolder) {
  dxf::WriteFile(OneLine(), path, dxf::writer::ReplaceOptions{.syncFolder = syncFolder});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AWrite,
    ::testing::Values(
        WriteCase{"NewFile", false, [](const std::string& p) { ReplaceBytes(p, true); }, true},
        WriteCase{"NewFileFolderLeft", false, [](const std::string& p) { ReplaceBytes(p, false); },
                  false},
        WriteCase{"Replaced", true, [](const std::string& p) { ReplaceBytes(p, true); }, true},
        WriteCase{"ReplacedFolderLeft", true, [](const std::string& p) { ReplaceBytes(p, false); },
                  false},
        WriteCase{"DrawingByDefault", true,
                  [](const std::string& p) { dxf::WriteFile(OneLine(), p); }, true},
        WriteCase{"DrawingFolderLeft", false,
                  [](const std::string& p) { ReplaceDrawing(p, false); }, false}),
    ByName());

// Each folder once however many files went into it and however it is spelled; a linked
// file's folder is its target's, where the writer put it; a folder that is not there is
// passed over.
TEST(SyncFoldersOf, SyncsEachFolderTheFilesWentIntoOnce) {
  TempFolder folder;
  for (const char* name : {"a", "b", "c"}) fs::create_directory(folder / name);
  WriteBytes(folder / "c" / "real.sym", "real");
  fs::create_symlink(folder / "c" / "real.sym", folder / "a" / "link.sym");
  ForgetSyncs();
  dxf::writer::SyncFoldersOf({folder.File("a/x.sym"), folder.File("b/y.sym"),
                              folder.File("a/z.sym"), folder.File("b/../a/w.sym"),
                              folder.File("a/link.sym"), folder.File("missing/v.sym")});
  auto synced = FoldersSynced();
  const auto byInode = [](const Synced& l, const Synced& r) { return l.inode < r.inode; };
  std::sort(synced.begin(), synced.end(), byInode);
  std::vector<Synced> expected{IdentityOf(folder / "a"), IdentityOf(folder / "b"),
                               IdentityOf(folder / "c")};
  std::sort(expected.begin(), expected.end(), byInode);
  EXPECT_EQ(synced, expected);
  EXPECT_EQ(fileSyncCount, 0u);
}

}  // namespace
}  // namespace test_support
