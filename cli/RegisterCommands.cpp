/*
 * Adds the two subcommands that enter the command library in the registry and take it out again.
 * The returned Command carries one function that declares the options and one that runs the chosen
 * subcommand, both working on the same path string.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "cli/CommandClassClient.h"
#include "cli/Commands.h"
#include "cli/LibraryLocation.h"
#include "platform/Com.h"
#include "platform/Registry.h"

namespace cli {
namespace {

int RunRegistration(bool registering, const std::string& library) {
  // The option's own check covers a path that was given; the default path is tested here for the
  // first time.
  if (!std::filesystem::exists(library)) {
    std::fprintf(stderr, "limner: the command library %s does not exist\n", library.c_str());
    return kExitNothingWritten;
  }
  // Drops a failure left from earlier, so that the reason taken below belongs to this call.
  platform::TakeRegistryFailure();
  const platform::HRESULT hr =
      registering ? platform::RegisterServer(library) : platform::UnregisterServer(library);
  if (platform::Failed(hr)) {
    if (registering) {
      std::fprintf(stderr, "limner: %s\n", RegistrationFailure(library, hr).c_str());
    } else {
      std::string reason = platform::TakeRegistryFailure();
      if (reason.empty()) reason = platform::LastComError();
      std::fprintf(stderr, "limner: cannot remove %s from the registry %s: %s\n", library.c_str(),
                   platform::RegistryFile().c_str(), reason.c_str());
    }
    return kExitNothingWritten;
  }
  std::printf("%s %s\n", registering ? "registered" : "unregistered", library.c_str());
  return 0;
}

}  // namespace

// Runs to -1 when neither subcommand was chosen.
Command AddRegisterCommands(CLI::App& app) {
  // Shared, because the lambdas copy the pointer and outlive this function.
  auto library = std::make_shared<std::string>();
  auto* reg = app.add_subcommand("register", "register the command library for this user");
  auto* unreg = app.add_subcommand("unregister", "remove the command library's registration");
  const auto addOptions = [=] {
    for (auto* sub : {reg, unreg}) {
      sub->add_option("--library", *library, "the library to (un)register")
          ->check(CLI::ExistingFile);
    }
  };
  return {{reg, unreg}, addOptions, [=] {
            if (!reg->parsed() && !unreg->parsed()) return -1;
            const std::string path = library->empty() ? DefaultLibraryPath() : *library;
            // A relative path is resolved here, so the one passed on does not depend on the
            // current folder.
            return RunRegistration(reg->parsed(), std::filesystem::absolute(path).string());
          }};
}

}  // namespace cli
