#include "analysis/SelectionWalk.h"

#include "support/ErrorReporting.h"
#include "support/ObjectRequired.h"

namespace symbol_extract {

host::SelectSetPtr ActiveSelectSetOf(const host::RadApplicationPtr& radApp) {
  host::SelectSetPtr set = RequireObject(radApp).ActiveSelectSet();
  RequireObject(set);
  return set;
}

SelectionWalk::SelectionWalk(host::SelectSetPtr set)
    : set_(std::move(set)), enumerator_(RequireObject(set_).NewEnum()) {
  RequireObject(enumerator_);
}

ReportingSelectionWalk::ReportingSelectionWalk(const host::RadApplicationPtr& radApp,
                                               const char16_t* procedure)
    : procedure_(procedure) {
  try {
    walk_.emplace(ActiveSelectSetOf(radApp));
  } catch (const host::HostError& error) {
    ReportHostError(error, procedure_);
  }
}

host::IDrawingObject* ReportingSelectionWalk::Stop(const host::HostError& error) {
  ReportHostError(error, procedure_);
  walk_.reset();
  return nullptr;
}

}  // namespace symbol_extract
