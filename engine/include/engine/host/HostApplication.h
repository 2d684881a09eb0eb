#pragma once

#include "host/HostApplication.h"

namespace engine {

// The host application object that commands reach through their command control.
class HostApplication : public host::IHostApplication {
 public:
  HostApplication(host::RadApplicationPtr rad, host::LimnerApplicationPtr limner)
      : rad_(std::move(rad)), limner_(std::move(limner)) {}

  host::RadApplicationPtr RADApplication() override { return rad_; }
  host::LimnerApplicationPtr LimnerApp() override { return limner_; }

 private:
  host::RadApplicationPtr rad_;
  host::LimnerApplicationPtr limner_;
};

}  // namespace engine
