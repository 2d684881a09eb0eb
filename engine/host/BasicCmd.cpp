#include "engine/host/BasicCmd.h"

namespace engine {

BasicCmd::BasicCmd(host::HostApplicationPtr application, std::shared_ptr<std::int32_t> commandsDone)
    : application_(std::move(application)), commandsDone_(std::move(commandsDone)) {}

void BasicCmd::CommandDone() {
  // A command ends once; a second report of the same end must not count as another.
  if (done_) return;
  done_ = true;
  if (commandsDone_) ++*commandsDone_;
}

}  // namespace engine
