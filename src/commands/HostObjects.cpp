#include "commands/HostObjects.h"

namespace symbol_extract {

host::HostApplicationPtr HostApplicationOf(platform::CommandControl& control) {
  auto application = std::dynamic_pointer_cast<host::IHostApplication>(control.Application());
  if (!application) {
    throw host::HostError(platform::kErrObjectRequired, u"igCommand", u"Object required");
  }
  return application;
}

}  // namespace symbol_extract
