/*
 * Runs one library command from creation to release, then optionally lets the component runtime
 * unload libraries left idle.
 */
#include "cli/CommandRun.h"

#include "cli/CommandClassClient.h"

namespace cli {

void RunCommandClass(engine::Host& host, const std::u16string& progId,
                     const std::u16string& interfaceResource, AfterCommand after) {
  auto command = CreateOwnCommandClass(progId, interfaceResource);
  platform::ObjectPtr basicCmd = host.NewCommand();
  command->Command_Initialize(basicCmd);
  // Released before the unload below, because a command still held would keep its library in use.
  command.Reset();
  if (after == AfterCommand::kFreeUnusedLibraries) platform::CoFreeUnusedLibraries();
}

}  // namespace cli
