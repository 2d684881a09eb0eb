#include "RegistryLocation.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "RegistryFailure.h"

namespace platform::registry {
namespace {

std::string NonEmptyEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = NonEmptyEnvironment("HOME");
  if (!home.empty()) return home;
  // A service started without HOME still has a home in the password database.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

thread_local std::string lastFailure;

LONG CodeOfErrno(int error) {
  NoteFailure(std::strerror(error));
  return error == EACCES || error == EPERM || error == EROFS ? ERROR_ACCESS_DENIED
                                                             : ERROR_REGISTRY_IO_FAILED;
}

void CreateFolder(const std::string& folder) {
  if (folder.empty()) return;
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) {
      NoteFailure(folder + " is not a folder");
      throw Failure{ERROR_REGISTRY_IO_FAILED};
    }
    return;
  }
  const auto slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0) CreateFolder(folder.substr(0, slash));
  // Another process of the same user may be creating it at the same moment.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throw Failure{CodeOfErrno(errno)};
}

}  // namespace

void NoteFailure(std::string text) { lastFailure = std::move(text); }

std::string TakeFailure() { return std::exchange(lastFailure, std::string()); }

std::string RegistryPath() {
  std::string explicitFile = NonEmptyEnvironment("LIMNER_REGISTRY");
  if (!explicitFile.empty()) return explicitFile;
  // A relative XDG_CONFIG_HOME is invalid and must be ignored.
  std::string config = NonEmptyEnvironment("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != '/') {
    const std::string home = HomeFolder();
    if (home.empty()) {
      NoteFailure("there is no home folder to keep it in; set LIMNER_REGISTRY");
      throw Failure{ERROR_REGISTRY_IO_FAILED};
    }
    config = home + "/.config";
  }
  return config + "/limner/registry.sqlite";
}

void PrepareDatabaseFile(const std::string& file) {
  const auto slash = file.find_last_of('/');
  if (slash != std::string::npos && slash > 0) CreateFolder(file.substr(0, slash));
  // Created here rather than by SQLite, which would make it readable by everyone.
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw Failure{CodeOfErrno(errno)};
  close(fd);
}

}  // namespace platform::registry
