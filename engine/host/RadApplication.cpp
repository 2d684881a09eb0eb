/*
 * Gives commands the open documents and the current selection through the shared collection.
 * Requests to change interactivity or a command's state are only noted in lists here, in the order
 * they came.
 */
#include "engine/host/RadApplication.h"

#include "engine/host/Document.h"
#include "engine/host/DocumentCollection.h"
#include "engine/host/HostErrors.h"
#include "engine/model/Model.h"

namespace engine {

RadApplication::RadApplication(std::shared_ptr<DocumentCollection> documents)
    : documents_(std::move(documents)) {}

void RadApplication::Interactive(host::VBool value) {
  interactive_ = value;
  interactiveChanges_.push_back(value);
}

std::shared_ptr<host::IHostApplication> RadApplication::Parent() {
  // The weak link does not keep the parent alive, so a caller that outlasts it gets error 91
  // instead of an empty pointer.
  auto parent = parent_.lock();
  if (!parent) {
    throw host::HostError(kErrObjectNotSet, kHostErrorSource,
                          u"The host application has already ended");
  }
  return parent;
}

// With no active document this returns no object, whereas ActiveSelectSet raises 91, having no
// model to take a selection from.
host::DocumentPtr RadApplication::ActiveDocument() { return documents_->Active(); }

host::SelectSetPtr RadApplication::ActiveSelectSet() {
  const auto& document = documents_->Active();
  if (!document) {
    throw host::HostError(kErrObjectNotSet, kHostErrorSource,
                          u"No drawing is open, so there is no selection");
  }
  return document->DrawingModel()->ActiveSelectSet();
}

host::DocumentsPtr RadApplication::Documents() { return documents_; }

void RadApplication::SetCommandState(std::int32_t command, host::VBool& value) {
  commandStates_.push_back({command, value});
}

}  // namespace engine
