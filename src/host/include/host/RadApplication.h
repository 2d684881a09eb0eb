#pragma once

#include <cstdint>
#include <memory>

#include "host/Document.h"
#include "host/SelectSet.h"

namespace host {

class IHostApplication;

// The drawing engine's application object.
class IRadApplication : public platform::Object {
 public:
  virtual VBool Interactive() = 0;
  virtual void Interactive(VBool value) = 0;
  virtual std::shared_ptr<IHostApplication> Parent() = 0;
  virtual DocumentPtr ActiveDocument() = 0;  // no object when no drawing is open
  virtual SelectSetPtr ActiveSelectSet() = 0;
  virtual DocumentsPtr Documents() = 0;
  virtual void SetCommandState(std::int32_t command, VBool& value) = 0;
};
using RadApplicationPtr = std::shared_ptr<IRadApplication>;

}  // namespace host
