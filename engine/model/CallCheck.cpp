/*
 * Puts an operation to the check installed on its object's model, if there is one, and keeps a
 * process-wide count of installed checks.
 */
#include "engine/model/CallCheck.h"

#include "engine/model/FaultContext.h"
#include "engine/model/Model.h"

namespace engine {

namespace detail {
std::atomic<int> installedCallChecks{0};
}

void FaultContext::Ask(std::u16string_view operation, FaultLevel level,
                       const std::u16string* setName, const std::u16string* attributeName) const {
  // Once the model is gone nothing is asked; the lock keeps it alive while the check runs.
  if (const auto owner = model.lock()) {
    if (CallCheck* check = owner->InstalledCallCheck()) {
      check->Check(FaultSite{target, operation, level, setName, attributeName});
    }
  }
}

void Model::InstallCallCheck(std::shared_ptr<CallCheck> check) {
  // Swapping one check for another leaves the count as it was.
  if (callCheck_) --detail::installedCallChecks;
  callCheck_ = std::move(check);
  if (callCheck_) ++detail::installedCallChecks;
}

}  // namespace engine
