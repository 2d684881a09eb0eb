#include "cli/CommandClassClient.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "cli/LibraryLocation.h"
#include "platform/Registry.h"
#include "platform/Strings.h"

namespace cli {
namespace {

std::string HexCode(platform::HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// Registering is many registry writes (the old entries removed, the new ones made);
// extractions running side by side on one registry take turns, or one would remove
// what the other is writing. The turn is a lock on the registry's folder, which
// leaves nothing behind.
class RegistrationTurn {
 public:
  RegistrationTurn() {
    const std::string file = platform::RegistryFile();
    if (file.empty()) return;
    const std::string folder = std::filesystem::path(file).parent_path().string();
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~RegistrationTurn() {
    if (fd_ >= 0) ::close(fd_);
  }
  RegistrationTurn(const RegistrationTurn&) = delete;
  RegistrationTurn& operator=(const RegistrationTurn&) = delete;

 private:
  int fd_ = -1;
};

// What the registry says of a ProgID: its class and the library registered for that.
struct Registered {
  std::optional<platform::Guid> clsid;
  std::optional<std::string> path;
  // The class, when its library is there to load.
  std::optional<platform::Guid> Usable() const {
    return clsid && path && std::filesystem::exists(*path) ? clsid : std::nullopt;
  }
};

Registered LookUpRegisteredAlone(const std::u16string& progId) {
  platform::Guid clsid;
  if (platform::Failed(platform::CLSIDFromProgID(progId, &clsid))) return {};
  return {clsid, platform::RegisteredServerPath(clsid)};
}

Registered LookUpRegistered(const std::u16string& progId) {
  // Both answers in one look at the registry. When the look cannot start, the calls on
  // their own fail as they would and leave their reasons for the message.
  Registered registered;
  const platform::LONG looked =
      platform::RegReadAtomically([&] { registered = LookUpRegisteredAlone(progId); });
  return looked == platform::ERROR_SUCCESS ? registered : LookUpRegisteredAlone(progId);
}

platform::Guid InterfaceFromResource(const std::string& libraryPath, const std::u16string& name) {
  const auto bytes = platform::ReadModuleResource(libraryPath, u"CUSTOM", name);
  const auto iid = bytes ? platform::Guid::FromResource(*bytes) : std::nullopt;
  if (!iid) {
    throw std::runtime_error("the library " + libraryPath + " carries no valid resource " +
                             platform::ToUtf8(name));
  }
  return *iid;
}

}  // namespace

std::string RegistrationFailure(const std::string& library, platform::HRESULT hr) {
  const std::string file = platform::RegistryFile();
  std::string reason = platform::TakeRegistryFailure();
  if (reason.empty()) reason = platform::LastComError();
  if (reason.empty()) reason = "error " + HexCode(hr);
  return "cannot register the command library " + library + " in the registry " +
         (file.empty() ? std::string("(no registry file)") : file) + ": " + reason;
}

namespace {

// CreateCommandClass for the library `ours`, spelled as SamePathText spells it.
platform::ComPtr<host::ICommandClass> CreateForLibrary(const std::u16string& progId,
                                                       const std::u16string& interfaceResource,
                                                       const std::string& ours) {
  // This program runs its own command library, never one that an older build or
  // another copy left in the registry: a library from elsewhere may not match the
  // platform this program carries. The path registered is nearly always the one this
  // program wrote, already in the form SamePathText gives: equal text needs no second
  // walk through the file system.
  const auto isOurs = [&](const Registered& found) {
    return found.path == ours || SamePathText(found.path.value_or("")) == ours;
  };
  Registered registered = LookUpRegistered(progId);
  auto clsid = registered.Usable();
  // Only registering needs the turn. What was seen before it is looked at again under
  // it: another extraction may have registered meanwhile.
  if (!clsid || !isOurs(registered)) {
    const RegistrationTurn turn;
    registered = LookUpRegistered(progId);
    clsid = registered.Usable();
    const std::optional<std::string> previous = registered.path;
    if (!clsid || !isOurs(registered)) {
      if (!std::filesystem::exists(ours)) {
        throw std::runtime_error("the command library " + ours +
                                 " is missing; reinstall limner or set LIMNER_LIBRARY");
      }
      platform::TakeRegistryFailure();
      const platform::HRESULT hr = platform::RegisterServer(ours);
      if (platform::Failed(hr)) throw std::runtime_error(RegistrationFailure(ours, hr));
      registered = LookUpRegistered(progId);
      clsid = registered.Usable();
      if (!clsid) {
        throw std::runtime_error(platform::ToUtf8(progId) +
                                 " is not registered after registering " + ours);
      }
      if (previous) {
        std::fprintf(stderr,
                     "limner: the registry named another command library (%s); registered this "
                     "program's own (%s) for you\n",
                     previous->c_str(), ours.c_str());
      }
    }
  }
  const platform::Guid iid = InterfaceFromResource(registered.path.value_or(""), interfaceResource);
  platform::ComPtr<host::ICommandClass> command;
  // The library is the one just looked up: the registry is not asked for it again.
  const platform::HRESULT hr = platform::CoCreateInstanceOfRegistered(
      *clsid, registered.path, nullptr, iid, command.PutVoid());
  if (platform::Failed(hr) || !command) {
    throw std::runtime_error("cannot create " + platform::ToUtf8(progId) + " (" + HexCode(hr) +
                             ")");
  }
  return command;
}

}  // namespace

platform::ComPtr<host::ICommandClass> CreateCommandClass(const std::u16string& progId,
                                                         const std::u16string& interfaceResource,
                                                         const std::string& libraryPath) {
  return CreateForLibrary(progId, interfaceResource, SamePathText(libraryPath));
}

platform::ComPtr<host::ICommandClass> CreateOwnCommandClass(
    const std::u16string& progId, const std::u16string& interfaceResource) {
  return CreateForLibrary(progId, interfaceResource, DefaultLibrarySamePath());
}

}  // namespace cli
