#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/HostApplication.h"
#include "host/RadApplication.h"

namespace engine {

class DocumentCollection;

struct CommandStateCall {
  std::int32_t command = 0;
  host::VBool value = host::kFalse;
  friend bool operator==(const CommandStateCall&, const CommandStateCall&) = default;
};

// The drawing engine's application object.
class RadApplication : public host::IRadApplication {
 public:
  // The host's own "extract all as parts" command; its state is only recorded.
  static constexpr std::int32_t kExtractAllAsPartsCommand = 13006;

  explicit RadApplication(std::shared_ptr<DocumentCollection> documents);

  // Held weakly: the host application object owns this one.
  void SetParent(std::weak_ptr<host::IHostApplication> parent) { parent_ = std::move(parent); }

  host::VBool Interactive() override { return interactive_; }
  void Interactive(host::VBool value) override;
  std::shared_ptr<host::IHostApplication> Parent() override;
  host::DocumentPtr ActiveDocument() override;
  // Raises 91 when no drawing is open: there is no selection to hand out.
  host::SelectSetPtr ActiveSelectSet() override;
  host::DocumentsPtr Documents() override;
  void SetCommandState(std::int32_t command, host::VBool& value) override;

  // Every change of Interactive and every SetCommandState, in the order they came.
  const std::vector<host::VBool>& InteractiveChanges() const { return interactiveChanges_; }
  const std::vector<CommandStateCall>& CommandStates() const { return commandStates_; }

 private:
  std::shared_ptr<DocumentCollection> documents_;
  std::weak_ptr<host::IHostApplication> parent_;
  host::VBool interactive_ = host::kTrue;
  std::vector<host::VBool> interactiveChanges_;
  std::vector<CommandStateCall> commandStates_;
};

}  // namespace engine
