#pragma once

#include <cstdint>
#include <memory>

#include "platform/Object.h"
#include "platform/controls/HostCommand.h"

namespace platform {

class ICommandEvents {
 public:
  virtual void igCommand_Initialize() = 0;
  virtual void igCommand_Terminate() = 0;

 protected:
  ~ICommandEvents() = default;
};

// The drawing engine's command control ("DrwComndLib.igCommand"). Receiving the host's
// command object raises Initialize. Setting Done to True tells the host and raises
// Terminate once: at once when it happens outside Initialize, else as soon as
// Initialize has returned, so that the handler never loses its objects midway.
class CommandControl : public Object {
 public:
  static constexpr char16_t kProgId[] = u"DrwComndLib.igCommand";

  void Events(ICommandEvents* sink) { sink_ = sink; }

  // Raises AutomationError 13 when the object is not a host command object.
  void Command(const ObjectPtr& basicCmd);
  ObjectPtr Application();
  void Done(std::int16_t value);
  std::int16_t Done() const { return done_; }

 private:
  void RaiseTerminate();
  ICommandEvents* sink_ = nullptr;
  std::shared_ptr<IHostCommand> command_;
  std::int16_t done_ = 0;
  bool inInitialize_ = false;
  bool terminatePending_ = false;
  bool terminated_ = false;
};

class IMouseEvents {
 public:
  virtual void igMouse_MouseDown(std::int16_t button, std::int16_t shift, double x, double y) = 0;

 protected:
  ~IMouseEvents() = default;
};

// The drawing engine's mouse control ("DrwMseLib.igMouse"): the host feeds it the
// mouse buttons pressed while the command runs.
class MouseControl : public Object {
 public:
  static constexpr char16_t kProgId[] = u"DrwMseLib.igMouse";
  inline static constexpr std::int16_t kLeftButton = 1;
  inline static constexpr std::int16_t kRightButton = 2;

  void Events(IMouseEvents* sink) { sink_ = sink; }
  void RaiseMouseDown(std::int16_t button, std::int16_t shift, double x, double y) {
    if (sink_) sink_->igMouse_MouseDown(button, shift, x, y);
  }

 private:
  IMouseEvents* sink_ = nullptr;
};

}  // namespace platform
