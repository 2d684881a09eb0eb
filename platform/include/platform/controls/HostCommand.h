#pragma once

#include "platform/Object.h"

namespace platform {

// The host's command object (BasicCmd) as the command control sees it: the one way
// the control talks to its host.
class IHostCommand : public Object {
 public:
  // The host application object.
  virtual ObjectPtr Application() = 0;
  // The command has ended; the host may start the next one.
  virtual void CommandDone() = 0;
};

}  // namespace platform
