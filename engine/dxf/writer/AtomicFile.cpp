#include "engine/dxf/writer/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <utility>

#include "engine/dxf/DxfWriter.h"

namespace dxf::writer {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
  throw WriteError("cannot write " + path + ": " + reason);
}

std::string Reason(int error) { return std::strerror(error); }

// The folder a file is made and renamed in.
fs::path FolderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : ".";
}

// What stands at the path once its links are followed.
struct Target {
  fs::path file;
  bool exists = false;
  struct stat info {};
};

std::string KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  return "it is not a regular file";
}

// Root passes every permission check, so for root only the mode bits tell whether the
// file's owner wants it kept; anyone else gets the kernel's answer for this process.
bool MayWrite(const fs::path& file, const struct stat& info) {
  if (geteuid() == 0) return (info.st_mode & 0222) != 0;
  return faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

// The target of `path`, or why it may not be replaced.
std::optional<std::string> Resolve(const std::string& path, const ReplaceOptions& options,
                                   Target& target) {
  target.file = path;
  struct stat link {};
  if (lstat(path.c_str(), &link) != 0) {
    if (errno != ENOENT) return Reason(errno);
  } else if (S_ISLNK(link.st_mode)) {
    std::error_code error;
    target.file = fs::canonical(path, error);
    if (error) {
      if (error.value() == ELOOP) return Reason(ELOOP);
      if (error.value() == ENOENT) return "it is a symbolic link to nothing";
      return error.message();
    }
  }
  if (stat(target.file.c_str(), &target.info) == 0) {
    target.exists = true;
    if (S_ISDIR(target.info.st_mode)) return Reason(EISDIR);
    if (!S_ISREG(target.info.st_mode)) return KindOf(target.info.st_mode);
  } else if (errno != ENOENT) {
    return Reason(errno);
  }
  // The new file is made in the folder and renamed there, so the folder decides first.
  const fs::path folder = FolderOf(target.file);
  struct stat folderInfo {};
  if (stat(folder.c_str(), &folderInfo) != 0) {
    // Said as the person would check it: the folder is what is missing, not the file.
    if (errno == ENOENT) return "no such folder " + folder.string() + "/";
    return Reason(errno);
  }
  if (!S_ISDIR(folderInfo.st_mode)) return Reason(ENOTDIR);
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return Reason(errno);
  errno = 0;
  if (target.exists && !options.replaceReadOnly && !MayWrite(target.file, target.info)) {
    return errno == EROFS ? Reason(EROFS) : "the file is read-only";
  }
  return std::nullopt;
}

// The disk is set writing each stretch of a large file as soon as it is in the page
// cache, so that the sync at the end waits for the last stretch only, not the whole file.
constexpr off_t kWritebackStretch = 4 << 20;

class EarlyWriteback {
 public:
  explicit EarlyWriteback(int fd) : fd_(fd) {}
  void Written(std::size_t bytes) {
    written_ += static_cast<off_t>(bytes);
    if (written_ - started_ < kWritebackStretch) return;
    // Only a hint: where the file system cannot take it, the sync does all the work.
    (void)sync_file_range(fd_, started_, written_ - started_, SYNC_FILE_RANGE_WRITE);
    started_ = written_;
  }

 private:
  int fd_;
  off_t written_ = 0;
  off_t started_ = 0;  // where the stretch not yet set writing begins
};

bool WriteAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    ssize_t written = write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::mutex keptOpenMutex;
std::vector<int> keptOpen;

std::string TemporaryLeaf(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + temporary
  // at -O3.
  std::string leaf = ".";
  leaf += target.filename().string();
  leaf += ".limner-";
  leaf += std::to_string(getpid());
  leaf += '-';
  leaf += std::to_string(counter++);
  leaf += ".tmp";
  return leaf;
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Gives the unnamed file a name in the folder. Through /proc any process may; without
// /proc only a privileged one may link a descriptor directly.
bool LinkUnnamed(int fd, int folder, const std::string& leaf) {
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, proc.c_str(), folder, leaf.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  return linkat(fd, "", folder, leaf.c_str(), AT_EMPTY_PATH) == 0;
}

}  // namespace

std::optional<std::string> WhyNotReplaceable(const std::string& path,
                                             const ReplaceOptions& options) {
  if (path.empty()) return "the file has no name";
  Target target;
  return Resolve(path, options, target);
}

void ReplaceFile(const std::string& path, std::string_view contents,
                 const ReplaceOptions& options) {
  ReplaceFile(path, options, [&](const FileWrite& write) { write(contents); });
}

void ReplaceFile(const std::string& path, const ReplaceOptions& options,
                 const std::function<void(const FileWrite& write)>& produce) {
  if (path.empty()) throw WriteError("cannot write a file without a name");
  Target target;
  if (auto refused = Resolve(path, options, target)) Fail(path, *refused);

  // The first failure is kept and reported once the contents are all made; see the
  // header for why it does not stop them.
  int error = 0;
  Descriptor folder(open(FolderOf(target.file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) error = errno;
  const std::string targetLeaf = target.file.filename().string();

  // An unnamed file vanishes with the process that holds it, whenever that dies.
  Descriptor file(error != 0 ? -1
                             : openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  const bool unnamed = file.get() >= 0;
  std::string leaf;
  if (error == 0 && !unnamed) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) error = errno;
    // Created exclusively, so a name that exists already (another writer's temporary,
    // a planted link) is never opened.
    for (int attempt = 0; error == 0 && attempt < 100 && file.get() < 0; ++attempt) {
      leaf = TemporaryLeaf(target.file);
      file.Reset(openat(folder.get(), leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (file.get() < 0) {
        leaf.clear();
        if (errno != EEXIST) error = errno;
      }
    }
    if (error == 0 && file.get() < 0) error = EEXIST;
  }
  // A named temporary goes again whatever ends the write.
  struct Cleanup {
    int folder;
    std::string& leaf;
    bool armed = true;
    ~Cleanup() {
      if (armed && !leaf.empty()) unlinkat(folder, leaf.c_str(), 0);
    }
  } cleanup{folder.get(), leaf};

  if (error == 0 && target.exists) {
    // The owner may only be given away by a privileged process; the group by a member.
    if (target.info.st_uid != geteuid() || target.info.st_gid != getegid()) {
      if (fchown(file.get(), target.info.st_uid, target.info.st_gid) != 0) {
        (void)!fchown(file.get(), static_cast<uid_t>(-1), target.info.st_gid);
      }
    }
    if (fchmod(file.get(), target.info.st_mode & 07777) != 0) error = errno;
  }
  EarlyWriteback writeback(file.get());
  produce([&](std::string_view contents) {
    if (error != 0) return;
    if (!WriteAll(file.get(), contents)) {
      error = errno;
      return;
    }
    writeback.Written(contents.size());
  });
  if (error != 0) Fail(path, Reason(error));
  if (fsync(file.get()) != 0) error = errno;
  // Opened only to be held: the rename then drops a name, not the file. Opened before the
  // temporary name is made, which a kill between its link and the rename would leave.
  Descriptor replaced(error == 0 && target.exists && options.keepReplacedOpen
                          ? open(target.file.c_str(), O_PATH | O_CLOEXEC)
                          : -1);
  // A file new to the folder takes its name in one step, so there is never a temporary
  // name to leave behind. If the name appeared meanwhile, it is replaced as any other.
  const bool linkedInPlace =
      error == 0 && unnamed && !target.exists && LinkUnnamed(file.get(), folder.get(), targetLeaf);
  if (error == 0 && unnamed && !linkedInPlace) {
    // The name lives only between this link and the rename below.
    for (int attempt = 0; attempt < 100; ++attempt) {
      leaf = TemporaryLeaf(target.file);
      if (LinkUnnamed(file.get(), folder.get(), leaf)) break;
      leaf.clear();
      if (errno != EEXIST) {
        error = errno;
        break;
      }
    }
    if (error == 0 && leaf.empty()) error = EEXIST;
  }
  if (close(file.Release()) != 0 && error == 0) error = errno;
  if (error == 0 && !linkedInPlace &&
      renameat(folder.get(), leaf.c_str(), folder.get(), targetLeaf.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) Fail(path, Reason(error));
  if (replaced.get() >= 0) {
    const std::lock_guard lock(keptOpenMutex);
    keptOpen.push_back(replaced.Release());
  }
  cleanup.armed = false;
  // The file is in place already; a folder that cannot be synced (some file systems
  // refuse) does not make the write a failure.
  if (options.syncFolder) fsync(folder.get());
}

std::vector<int> ReplacedFilesKeptOpen() {
  const std::lock_guard lock(keptOpenMutex);
  return keptOpen;
}

void SyncFoldersOf(const std::vector<std::string>& files) {
  std::set<fs::path> folders;
  for (const auto& path : files) {
    fs::path file = path;
    struct stat link {};
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      std::error_code error;
      fs::path target = fs::canonical(path, error);
      if (!error) file = std::move(target);
    }
    folders.insert(FolderOf(file));
  }
  // Two spellings of one folder (through a linked folder, say) are synced once.
  std::set<std::pair<dev_t, ino_t>> synced;
  for (const auto& path : folders) {
    const Descriptor folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (folder.get() < 0 || fstat(folder.get(), &info) != 0) continue;
    if (synced.emplace(info.st_dev, info.st_ino).second) fsync(folder.get());
  }
}

}  // namespace dxf::writer
