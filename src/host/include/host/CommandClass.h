#pragma once

#include "platform/Com.h"
#include "platform/Object.h"

namespace host {

// The default interface of a command class, as the host calls it after creating the
// class: it hands over its command object (BasicCmd).
class ICommandClass : public platform::IUnknown {
 public:
  virtual platform::HRESULT Command_Initialize(platform::ObjectPtr& basicCmd) = 0;

 protected:
  ~ICommandClass() = default;
};

}  // namespace host
