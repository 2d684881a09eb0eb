/*
 * Holds one open drawing together with the model, sheet and properties built on it. The drawing is
 * shared with the model, and property changes gather in the model until Save copies them into the
 * drawing and writes the file. Close saves if asked, then leaves the collection; after that the
 * sheet and properties raise an error, while path and name still answer.
 */
#include "engine/host/Document.h"

#include <utility>

#include "engine/dxf/MovedEntities.h"
#include "engine/host/DocumentCollection.h"
#include "engine/host/DocumentProperties.h"
#include "engine/host/DrawingFiles.h"
#include "engine/host/FileNames.h"
#include "engine/host/HostErrors.h"
#include "engine/host/Sheet.h"
#include "engine/model/Import.h"
#include "engine/model/Model.h"

namespace engine {

// The path is made absolute at once, so a later change of working directory does not redirect
// Save.
Document::Document(std::filesystem::path file, dxf::Drawing drawing)
    : file_(std::filesystem::absolute(file).lexically_normal()),
      drawing_(std::make_shared<dxf::Drawing>(std::move(drawing))),
      model_(BuildModel(drawing_)),
      sheet_(std::make_shared<Sheet>(model_)),
      activeSheet_(sheet_),
      properties_(std::make_shared<DocumentProperties>(model_)) {}

const dxf::Drawing& Document::SourceDrawing() const {
  dxf::OwnMovedEntities(*drawing_);
  return *drawing_;
}

host::String Document::Path() { return SplitDocumentFileName(file_).folder; }

host::String Document::Name() { return SplitDocumentFileName(file_).name; }

host::SheetPtr Document::ActiveSheet() {
  RaiseIfClosed();
  return activeSheet_;
}

host::DocumentPropertiesPtr Document::Properties() {
  RaiseIfClosed();
  return properties_;
}

void Document::SetCollection(std::weak_ptr<DocumentCollection> collection) {
  collection_ = std::move(collection);
  sheet_->SetCollection(collection_);
}

void Document::Close(host::VBool saveChanges) {
  RaiseIfClosed();
  // Saving comes first: if it throws, the document stays open and in its collection.
  if (host::IsTrue(saveChanges)) Save();
  open_ = false;
  staged_ = false;
  // Kept last, because the collection may hold the last reference to this document.
  if (auto collection = collection_.lock()) collection->Remove(this);
}

void Document::RaiseIfClosed() const {
  if (!open_) {
    throw host::HostError(
        kErrObjectNotSet, kHostErrorSource,
        u"The document " + SplitDocumentFileName(file_).name + u" has been closed");
  }
}

void Document::Save() {
  // Written in place, never copied: only the properties change, and they go back to
  // what they were when the write fails.
  auto previous = std::exchange(drawing_->customProperties, model_->CustomProperties());
  const auto collection = collection_.lock();
  try {
    WriteDrawingFile(*drawing_, file_, u"Document",
                     collection ? collection->SaveOptions() : dxf::writer::ReplaceOptions{},
                     prepared_.get());
  } catch (...) {
    drawing_->customProperties = std::move(previous);
    throw;
  }
  // Only a staged document's first successful save is recorded; the flag is cleared right after.
  if (staged_ && collection) collection->RecordPublished(file_);
  staged_ = false;
}

}  // namespace engine
