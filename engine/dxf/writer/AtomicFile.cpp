#include "engine/dxf/writer/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "engine/dxf/DxfWriter.h"

namespace dxf::writer {

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw WriteError("cannot write " + path + ": " + std::strerror(error));
}

// A symbolic link is followed, so the file it names is replaced and the link stays.
std::filesystem::path Target(const std::string& path) {
  std::error_code error;
  std::filesystem::path target(path);
  if (std::filesystem::is_symlink(target, error)) {
    std::filesystem::path resolved = std::filesystem::canonical(target, error);
    if (!error) return resolved;
  }
  return target;
}

// A name beside the target that no one else uses: created with O_EXCL, so a name that
// exists already (another writer's temporary, a planted link) is never opened.
int CreateTemporary(const std::filesystem::path& target, std::string& name) {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  std::filesystem::path folder = target.parent_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + temporary
    // at -O3.
    std::string leaf = ".";
    for (const std::string& piece :
         {target.filename().string(), std::to_string(getpid()), std::to_string(counter++),
          std::to_string(random() % 1000000)}) {
      leaf += piece;
      leaf += '.';
    }
    leaf += "tmp";
    name = (folder.empty() ? std::filesystem::path(leaf) : folder / leaf).string();
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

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

void SyncFolder(const std::filesystem::path& target) {
  std::filesystem::path folder = target.parent_path();
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The file is in place already; a folder that cannot be synced (some file systems
  // refuse) does not make the write a failure.
  fsync(fd);
  close(fd);
}

}  // namespace

void ReplaceFile(const std::string& path, std::string_view contents) {
  if (path.empty()) throw WriteError("cannot write a file without a name");
  const std::filesystem::path target = Target(path);
  struct stat existing {};
  const bool exists = stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) Fail(path, EISDIR);

  std::string temporary;
  int fd = CreateTemporary(target, temporary);
  if (fd < 0) Fail(path, errno);

  int error = 0;
  if (exists && fchmod(fd, existing.st_mode & 07777) != 0) error = errno;
  if (error == 0 && !WriteAll(fd, contents)) error = errno;
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    Fail(path, error);
  }
  SyncFolder(target);
}

}  // namespace dxf::writer
