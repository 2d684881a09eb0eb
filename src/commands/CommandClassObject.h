#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "host/CommandClass.h"
#include "platform/Object.h"

namespace symbol_extract {

// Counts the command objects alive in the library.
std::atomic<std::int32_t>& CommandObjectCounter();

// A command class: it owns its hidden form for its lifetime and hands the host's
// command object to the form's command control. Form is a form class with a public
// igCommand1 command control.
template <class Form>
class CommandClassObject final : public host::ICommandClass {
 public:
  explicit CommandClassObject(const platform::Guid& defaultInterface)
      : defaultInterface_(defaultInterface), form_(std::make_shared<Form>()) {
    ++CommandObjectCounter();
  }

  platform::HRESULT QueryInterface(const platform::Guid& iid, void** object) override {
    if (!object) return platform::E_POINTER;
    if (iid == platform::IID_IUnknown || iid == defaultInterface_) {
      *object = static_cast<host::ICommandClass*>(this);
      AddRef();
      return platform::S_OK;
    }
    *object = nullptr;
    return platform::E_NOINTERFACE;
  }
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override {
    const std::uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // Errors go back to the host, which called us.
  platform::HRESULT Command_Initialize(platform::ObjectPtr& basicCmd) override {
    // Reaching the control loads the form; loading shows nothing.
    if (!form_->IsLoaded()) form_->Load();
    form_->igCommand1->Command(basicCmd);
    return platform::S_OK;
  }

  Form& HiddenForm() { return *form_; }

 private:
  ~CommandClassObject() {
    // Unloading by code: the form's QueryUnload sees a code unload and does nothing.
    form_->Unload();
    --CommandObjectCounter();
  }

  platform::Guid defaultInterface_;
  std::shared_ptr<Form> form_;
  std::atomic<std::uint32_t> references_{1};
};

}  // namespace symbol_extract
