// A symbol file is replaced whole or not at all: whatever goes wrong (a drawing that is
// refused, a folder that cannot be written, a disk that fills up halfway), the file that
// was there keeps every byte and no temporary file is left beside it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/dxf/DxfWriter.h"
#include "engine/dxf/writer/AtomicFile.h"
#include "support/WriterTestSupport.h"

namespace test_support {
namespace {

namespace fs = std::filesystem;

using namespace std::string_literals;
const std::string kOldBytes = "the symbol that was there\r\n\0 with odd bytes\xFF"s;

dxf::Drawing SmallDrawing() {
  dxf::Drawing d;
  d.entities.push_back(MakeEntity(dxf::Line{{0, 0, 0}, {1, 0, 0}}, "OUTLINE"));
  d.customProperties = {{"ClassName", "R"}};
  return d;
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

// Exit codes of the checks that run in a child process.
enum ChildResult {
  kThrewAsExpected = 0,
  kDidNotThrow = 1,
  kOtherMessage = 2,
  kCannotDropPrivileges = 77
};

// Writes in a child process, so that what the child changes about itself (its user, its
// file size limit) stays there; the child checks the message and reports by exit code.
int WriteInChild(const dxf::Drawing& drawing, const std::string& file, const std::string& expected,
                 const std::function<bool()>& prepare) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (!prepare()) _exit(kCannotDropPrivileges);
    try {
      dxf::WriteFile(drawing, file);
    } catch (const dxf::WriteError& error) {
      if (std::string(error.what()) == expected) _exit(kThrewAsExpected);
      std::fprintf(stderr, "message: %s\n", error.what());
      _exit(kOtherMessage);
    }
    _exit(kDidNotThrow);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The file permission bits mean nothing to root, so a root test drops to "nobody".
bool BecomeUnprivileged() {
  if (geteuid() != 0) return true;
  return setgid(65534) == 0 && setuid(65534) == 0;
}

TEST(AtomicWrite, ReplacesTheWholeFileAndLeavesNothingElse) {
  TempFolder folder;
  const fs::path file = folder.File("part.sym");
  WriteBytes(file, std::string(100000, 'x'));  // longer than the new contents
  dxf::WriteFile(SmallDrawing(), file.string());
  EXPECT_EQ(ReadBytes(file), dxf::WriteString(SmallDrawing()));
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"part.sym"});
}

TEST(AtomicWrite, RefusedDrawingLeavesTheFileAsItWas) {
  TempFolder folder;
  const fs::path file = folder.File("part.sym");
  WriteBytes(file, kOldBytes);
  dxf::Drawing drawing = SmallDrawing();
  std::get<dxf::Line>(drawing.entities[0].data).end.x = std::numeric_limits<double>::infinity();
  EXPECT_THROW(dxf::WriteFile(drawing, file.string()), dxf::WriteError);
  EXPECT_EQ(ReadBytes(file), kOldBytes);
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"part.sym"});
}

TEST(AtomicWrite, UnwritableFolderIsReportedAndTheFileKept) {
  TempFolder folder;
  const fs::path locked = folder.Path() / "locked";
  fs::create_directory(locked);
  const fs::path file = locked / "part.sym";
  WriteBytes(file, kOldBytes);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  int result =
      WriteInChild(SmallDrawing(), file.string(),
                   "cannot write " + file.string() + ": Permission denied", BecomeUnprivileged);
  if (result == kCannotDropPrivileges) GTEST_SKIP() << "cannot drop root privileges";
  EXPECT_EQ(result, kThrewAsExpected);
  EXPECT_EQ(ReadBytes(file), kOldBytes);
  EXPECT_EQ(Names(locked), std::vector<std::string>{"part.sym"});
}

// A write that stops halfway (here at a file size limit, as on a full disk) must not
// reach the file, and the half-written temporary must go.
TEST(AtomicWrite, WriteFailingHalfwayLeavesTheFileAndNoTemporary) {
  TempFolder folder;
  const fs::path file = folder.File("part.sym");
  WriteBytes(file, kOldBytes);
  dxf::Drawing drawing = SmallDrawing();
  ASSERT_GT(dxf::WriteString(drawing).size(), 4096u);
  int result = WriteInChild(drawing, file.string(),
                            "cannot write " + file.string() + ": File too large", [] {
                              signal(SIGXFSZ, SIG_IGN);
                              rlimit limit{4096, 4096};
                              return setrlimit(RLIMIT_FSIZE, &limit) == 0;
                            });
  EXPECT_EQ(result, kThrewAsExpected);
  EXPECT_EQ(ReadBytes(file), kOldBytes);
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"part.sym"});
}

// A drawing of many buffers goes to the file as it is made, so a refusal can come after
// the first bytes went out, and a write can fail before the refusal is met. Either way
// the file stays as it was, and the refusal is what is said, as when the whole text is
// made before anything is written.
TEST(AtomicWrite, DrawingLargerThanTheBufferIsWrittenWholeOrRefusedWhole) {
  TempFolder folder;
  const fs::path file = folder.File("part.sym");
  dxf::Drawing drawing;
  for (int i = 0; i < 20000; ++i) {
    drawing.entities.push_back(
        MakeEntity(dxf::Line{{i + 0.25, 1.0 / 3, 0}, {i + 0.5, 2.0 / 3, 0}}, "OUTLINE"));
  }
  const std::string text = dxf::WriteString(drawing);
  ASSERT_GT(text.size(), 2u << 20);
  dxf::WriteFile(drawing, file.string());
  EXPECT_EQ(ReadBytes(file), text);

  WriteBytes(file, kOldBytes);
  std::get<dxf::Line>(drawing.entities.back().data).end.y =
      std::numeric_limits<double>::quiet_NaN();
  const std::string refusal =
      "cannot write " + file.string() + ": entity 20000 (LINE): a number is not finite";
  try {
    dxf::WriteFile(drawing, file.string());
    ADD_FAILURE() << "written";
  } catch (const dxf::WriteError& error) {
    EXPECT_EQ(std::string(error.what()), refusal);
  }
  EXPECT_EQ(WriteInChild(drawing, file.string(), refusal,
                         [] {
                           signal(SIGXFSZ, SIG_IGN);
                           rlimit limit{4096, 4096};
                           return setrlimit(RLIMIT_FSIZE, &limit) == 0;
                         }),
            kThrewAsExpected);
  EXPECT_EQ(ReadBytes(file), kOldBytes);
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"part.sym"});
}

TEST(AtomicWrite, MissingFolderAndFolderInTheWayAreReported) {
  TempFolder folder;
  struct Case {
    fs::path target;
    std::string reason;
  } cases[] = {{folder.Path() / "missing" / "part.sym",
                "no such folder " + (folder.Path() / "missing").string() + "/"},
               {folder.Path() / "taken", "Is a directory"}};
  fs::create_directory(folder.Path() / "taken");
  for (const Case& c : cases) {
    try {
      dxf::WriteFile(SmallDrawing(), c.target.string());
      ADD_FAILURE() << "written: " << c.target;
    } catch (const dxf::WriteError& error) {
      EXPECT_EQ(std::string(error.what()), "cannot write " + c.target.string() + ": " + c.reason);
    }
  }
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"taken"});
  EXPECT_TRUE(fs::is_empty(folder.Path() / "taken"));
}

TEST(AtomicWrite, ExistingFileKeepsItsModeAndANewOneFollowsTheUmask) {
  TempFolder folder;
  const fs::path existing = folder.File("existing.sym");
  WriteBytes(existing, kOldBytes);
  fs::permissions(existing, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  mode_t previous = umask(027);
  dxf::WriteFile(SmallDrawing(), existing.string());
  dxf::WriteFile(SmallDrawing(), folder.File("new.sym"));
  umask(previous);
  struct stat info {};
  ASSERT_EQ(stat(existing.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  ASSERT_EQ(stat(folder.File("new.sym").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);  // 0666 less 027
}

// A new file takes its name directly; one that another writer makes under that name
// while this one is writing is replaced whole, as an existing file would be.
TEST(AtomicWrite, AFileThatAppearsWhileWritingIsReplacedWhole) {
  TempFolder folder;
  const fs::path file = folder.File("part.sym");
  dxf::writer::ReplaceFile(file.string(), {}, [&](const dxf::writer::FileWrite& write) {
    write("first half, ");
    WriteBytes(file, kOldBytes);
    write("second half");
  });
  EXPECT_EQ(ReadBytes(file), "first half, second half");
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"part.sym"});
  dxf::writer::ReplaceFile(folder.File("new.sym"), "new", {});
  EXPECT_EQ(ReadBytes(folder.File("new.sym")), "new");
  EXPECT_EQ(Names(folder.Path()).size(), 2u);
}

TEST(AtomicWrite, SymbolicLinkStaysAndItsFileIsReplaced) {
  TempFolder folder;
  const fs::path real = folder.File("real.sym");
  const fs::path link = folder.File("link.sym");
  WriteBytes(real, kOldBytes);
  fs::create_symlink(real, link);
  dxf::WriteFile(SmallDrawing(), link.string());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), dxf::WriteString(SmallDrawing()));
}

// What is not a regular file is never replaced by one, and a read-only file is kept
// (for root too) unless the caller says to replace it. Each case: what stands at the
// path, the reason given, and the check that it is still there as it was.
struct KeptCase {
  const char* name;
  std::function<fs::path(const fs::path& folder)> make;
  std::string reason;
  std::function<bool(const fs::path& path)> unchanged;
};

void PrintTo(const KeptCase& c, std::ostream* out) { *out << c.name; }

class KeptInPlace : public ::testing::TestWithParam<KeptCase> {};

TEST_P(KeptInPlace, IsRefusedWithItsReasonAndLeftAsItWas) {
  TempFolder folder;
  const fs::path path = GetParam().make(folder.Path());
  const std::vector<std::string> before = Names(folder.Path());
  try {
    dxf::WriteFile(SmallDrawing(), path.string());
    ADD_FAILURE() << "written";
  } catch (const dxf::WriteError& error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot write " + path.string() + ": " + GetParam().reason);
  }
  EXPECT_TRUE(GetParam().unchanged(path));
  EXPECT_EQ(Names(folder.Path()), before);
}

bool IsFifo(const fs::path& path) { return fs::is_fifo(fs::symlink_status(path)); }
bool IsLink(const fs::path& path) { return fs::is_symlink(fs::symlink_status(path)); }

INSTANTIATE_TEST_SUITE_P(
    AtomicWrite, KeptInPlace,
    ::testing::Values(KeptCase{"Fifo",
                               [](const fs::path& folder) {
                                 const fs::path fifo = folder / "pipe.sym";
                                 mkfifo(fifo.c_str(), 0644);
                                 return fifo;
                               },
                               "it is a FIFO, not a regular file", IsFifo},
                      KeptCase{"LinkToADevice",
                               [](const fs::path& folder) {
                                 const fs::path link = folder / "null.sym";
                                 fs::create_symlink("/dev/null", link);
                                 return link;
                               },
                               "it is a device, not a regular file",
                               [](const fs::path& path) {
                                 return IsLink(path) && fs::is_character_file("/dev/null");
                               }},
                      KeptCase{"DanglingLink",
                               [](const fs::path& folder) {
                                 const fs::path link = folder / "gone.sym";
                                 fs::create_symlink(folder / "missing.sym", link);
                                 return link;
                               },
                               "it is a symbolic link to nothing", IsLink},
                      KeptCase{"LinkLoop",
                               [](const fs::path& folder) {
                                 fs::create_symlink(folder / "b.sym", folder / "a.sym");
                                 fs::create_symlink(folder / "a.sym", folder / "b.sym");
                                 return folder / "a.sym";
                               },
                               "Too many levels of symbolic links", IsLink},
                      KeptCase{"ReadOnlyFile",
                               [](const fs::path& folder) {
                                 const fs::path file = folder / "kept.sym";
                                 WriteBytes(file, kOldBytes);
                                 fs::permissions(file, fs::perms::owner_read |
                                                           fs::perms::group_read |
                                                           fs::perms::others_read);
                                 return file;
                               },
                               "the file is read-only",
                               [](const fs::path& path) {
                                 return ReadBytes(path) == kOldBytes &&
                                        fs::status(path).permissions() ==
                                            (fs::perms::owner_read | fs::perms::group_read |
                                             fs::perms::others_read);
                               }}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

TEST(AtomicWrite, AReadOnlyFileIsReplacedWhenAskedAndKeepsItsMode) {
  TempFolder folder;
  const fs::path file = folder.File("kept.sym");
  WriteBytes(file, kOldBytes);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
  dxf::WriteFile(SmallDrawing(), file.string(), /*replaceReadOnly=*/true);
  EXPECT_EQ(ReadBytes(file), dxf::WriteString(SmallDrawing()));
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"kept.sym"});
}

// Kept open, the replaced file is the old one, no longer named: its room is freed only
// when the descriptor closes. Nothing is kept unless asked, nor for a file that is new.
TEST(AtomicWrite, TheReplacedFileIsKeptOpenOnlyWhenAsked) {
  struct Case {
    bool asked;
    bool existed;
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(testing::Message() << "asked " << c.asked << ", existed " << c.existed);
    TempFolder folder;
    const fs::path file = folder.File("held.sym");
    if (c.existed) WriteBytes(file, kOldBytes);
    const auto before = dxf::writer::ReplacedFilesKeptOpen();
    dxf::writer::ReplaceFile(file.string(), "new bytes", {.keepReplacedOpen = c.asked});
    const auto after = dxf::writer::ReplacedFilesKeptOpen();
    EXPECT_EQ(ReadBytes(file), "new bytes");
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"held.sym"});
    if (!(c.asked && c.existed)) {
      EXPECT_EQ(after, before);
      continue;
    }
    ASSERT_EQ(after.size(), before.size() + 1);
    struct stat held {};
    ASSERT_EQ(fstat(after.back(), &held), 0);
    EXPECT_EQ(held.st_nlink, 0u);
    EXPECT_EQ(held.st_size, static_cast<off_t>(kOldBytes.size()));
  }
}

// Root may give a file away, so a replaced file keeps the owner and group it had.
TEST(AtomicWrite, AReplacedFileKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a file of another owner";
  TempFolder folder;
  const fs::path file = folder.File("owned.sym");
  WriteBytes(file, kOldBytes);
  ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
  dxf::WriteFile(SmallDrawing(), file.string());
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
}

}  // namespace
}  // namespace test_support
