#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/host/BasicCmd.h"
#include "engine/host/Document.h"
#include "engine/host/DocumentCollection.h"
#include "engine/host/ErrorReporter.h"
#include "engine/host/HostApplication.h"
#include "engine/host/LimnerApplication.h"
#include "engine/host/RadApplication.h"

namespace engine {

class Model;

// The embedded host: its application objects, its open documents, and its companion
// components, made creatable by ProgID for the commands while it lives.
//
// Only one host may live at a time, since the component names it registers are the
// process's. It reports through the process's one error reporter (ErrorReporter::
// Shared), which it clears and sends to standard error when it starts.
class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  const std::shared_ptr<HostApplication>& Application() const { return application_; }
  const std::shared_ptr<RadApplication>& Rad() const { return rad_; }
  const std::shared_ptr<LimnerApplication>& Limner() const { return limner_; }
  const std::shared_ptr<DocumentCollection>& Documents() const { return documents_; }
  ErrorReporter& Reporter() const { return *reporter_; }

  // Opens the DXF drawing as the active document, its sheet active. Raises 53 when the
  // file does not exist and 321 when it is not a readable drawing.
  std::shared_ptr<Document> LoadDrawing(const std::filesystem::path& file);
  // The active document's model; none without a document.
  std::shared_ptr<Model> ActiveModel() const;

  // A command object for the next command.
  std::shared_ptr<BasicCmd> NewCommand();
  std::int32_t CommandsDone() const { return *commandsDone_; }

 private:
  std::shared_ptr<ErrorReporter> reporter_;
  std::shared_ptr<DocumentCollection> documents_;
  std::shared_ptr<RadApplication> rad_;
  std::shared_ptr<LimnerApplication> limner_;
  std::shared_ptr<HostApplication> application_;
  std::shared_ptr<std::int32_t> commandsDone_;
};

}  // namespace engine
