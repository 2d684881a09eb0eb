#pragma once

#include <memory>

#include "host/RadApplication.h"
#include "platform/Picture.h"

namespace host {

// The Limner application: the host tool itself.
class ILimnerApplication : public platform::Object {
 public:
  virtual String RegistryKey() = 0;  // below the current user's root
  virtual platform::PicturePtr Icon() = 0;
  virtual VBool ExtractAllAsPartsOption() = 0;
  virtual void ExtractAllAsPartsOption(VBool& value) = 0;
  virtual String Title() = 0;
};
using LimnerApplicationPtr = std::shared_ptr<ILimnerApplication>;

// The host application object, as the command control's Application and the RAD
// application's Parent give it.
class IHostApplication : public platform::Object {
 public:
  virtual RadApplicationPtr RADApplication() = 0;
  virtual LimnerApplicationPtr LimnerApp() = 0;
};
using HostApplicationPtr = std::shared_ptr<IHostApplication>;

}  // namespace host
