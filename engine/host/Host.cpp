/*
 * Builds the object graph of the embedded host and ties it to process-wide state: the shared error
 * reporter and the two registered object classes. Because these are shared, only one host may
 * exist at a time; the constructor claims them and the destructor gives them back.
 */
#include "engine/host/Host.h"

#include <iostream>
#include <stdexcept>

#include "engine/host/SymbolPropertiesEditor.h"
#include "host/Components.h"
#include "platform/Com.h"

namespace engine {
namespace {

bool hostAlive = false;

}  // namespace

Host::Host()
    : reporter_(ErrorReporter::Shared()),
      documents_(std::make_shared<DocumentCollection>()),
      rad_(std::make_shared<RadApplication>(documents_)),
      limner_(std::make_shared<LimnerApplication>()),
      application_(std::make_shared<HostApplication>(rad_, limner_)),
      commandsDone_(std::make_shared<std::int32_t>(0)) {
  // Checked before any shared state is touched. A constructor that throws runs no destructor, so
  // the running host keeps its registrations and its flag.
  if (hostAlive) throw std::logic_error("another embedded host is still running");
  hostAlive = true;
  rad_->SetParent(application_);
  // The reporter outlives each host, so what an earlier one recorded or set is reset here.
  reporter_->Clear();
  reporter_->SetTracing(false);
  reporter_->Output(&std::cerr);
  std::weak_ptr<ErrorReporter> reporter = reporter_;
  // Each request yields the same reporter, held weakly by the registration; the editor class below
  // makes a new object each time.
  platform::RegisterObjectClass(host::kErrorReporterProgId,
                                [reporter]() -> platform::ObjectPtr { return reporter.lock(); });
  platform::RegisterObjectClass(host::kSymbolPropertiesEditorProgId, []() -> platform::ObjectPtr {
    return std::make_shared<SymbolPropertiesEditor>();
  });
}

Host::~Host() {
  platform::RevokeObjectClass(host::kSymbolPropertiesEditorProgId);
  platform::RevokeObjectClass(host::kErrorReporterProgId);
  hostAlive = false;
}

std::shared_ptr<Document> Host::LoadDrawing(const std::filesystem::path& file) {
  auto document = documents_->OpenFile(file);
  documents_->Activate(document);
  document->SetActiveSheet(document->ModelSheet());
  return document;
}

std::shared_ptr<Model> Host::ActiveModel() const {
  const auto& document = documents_->Active();
  return document ? document->DrawingModel() : nullptr;
}

std::shared_ptr<BasicCmd> Host::NewCommand() {
  return std::make_shared<BasicCmd>(application_, commandsDone_);
}

}  // namespace engine
