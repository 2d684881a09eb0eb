/*
 * Reaches the host application through a command control and uses it to end a command for the
 * user.
 */
#include "commands/HostObjects.h"

namespace symbol_extract {

host::HostApplicationPtr HostApplicationOf(platform::CommandControl& control) {
  // The cast gives null for a missing object and for one of another type, so both raise the same
  // error.
  auto application = std::dynamic_pointer_cast<host::IHostApplication>(control.Application());
  if (!application) {
    throw host::HostError(platform::kErrObjectRequired, u"igCommand", u"Object required");
  }
  return application;
}

void GiveInputBackAndEnd(platform::CommandControl& control) {
  HostApplicationOf(control)->RADApplication()->Interactive(host::kTrue);
  control.Done(host::kTrue);
}

}  // namespace symbol_extract
