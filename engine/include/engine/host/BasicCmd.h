#pragma once

#include <cstdint>
#include <memory>

#include "host/HostApplication.h"
#include "platform/controls/HostCommand.h"

namespace engine {

// The host's command object for one command: what the command control is handed, and
// how it tells the host that the command has ended.
class BasicCmd : public platform::IHostCommand {
 public:
  // commandsDone is the host's count of ended commands, shared so that a command object
  // that outlives its host stays harmless.
  BasicCmd(host::HostApplicationPtr application, std::shared_ptr<std::int32_t> commandsDone);

  platform::ObjectPtr Application() override { return application_; }
  void CommandDone() override;

  bool IsDone() const { return done_; }

 private:
  host::HostApplicationPtr application_;
  std::shared_ptr<std::int32_t> commandsDone_;
  bool done_ = false;
};

}  // namespace engine
