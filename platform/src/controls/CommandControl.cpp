/*
 * Hands a host command to an event sink and ends it at most once. Command stores the new command,
 * resets the state and raises Initialize. A nonzero Done notifies the command and raises
 * Terminate, at once or, when called from within Initialize, only after that handler has returned.
 */
#include "platform/controls/CommandControl.h"

#include "platform/AutomationError.h"

namespace platform {

void CommandControl::Command(const ObjectPtr& basicCmd) {
  auto command = std::dynamic_pointer_cast<IHostCommand>(basicCmd);
  if (!command) throw AutomationError(kErrTypeMismatch, u"igCommand", u"Type mismatch");
  command_ = std::move(command);
  done_ = 0;
  terminated_ = false;
  terminatePending_ = false;
  if (!sink_) return;
  inInitialize_ = true;
  // Clears the flag even when the handler throws.
  struct Leave {
    CommandControl* self;
    ~Leave() { self->inInitialize_ = false; }
  };
  {
    Leave leave{this};
    sink_->igCommand_Initialize();
  }
  if (terminatePending_) RaiseTerminate();
}

ObjectPtr CommandControl::Application() {
  if (!command_) throw AutomationError(kErrObjectRequired, u"igCommand", u"Object required");
  return command_->Application();
}

void CommandControl::Done(std::int16_t value) {
  done_ = value;
  if (value == 0 || terminated_ || terminatePending_) return;
  if (command_) command_->CommandDone();
  if (inInitialize_) {
    terminatePending_ = true;
  } else {
    RaiseTerminate();
  }
}

void CommandControl::RaiseTerminate() {
  terminatePending_ = false;
  terminated_ = true;
  if (sink_) sink_->igCommand_Terminate();
}

}  // namespace platform
