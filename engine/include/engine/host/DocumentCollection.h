#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/DxfWriter.h"
#include "host/Document.h"

namespace engine {

class Document;

// A symbol file the host was asked to write: whether its whole file (geometry and
// properties) reached the disk, and why the host refused the write when it was asked,
// if it did. The program reads this instead of guessing from what the command reported.
struct Publication {
  std::filesystem::path file;
  bool completed = false;
  // The writer's line, "cannot write PATH: REASON"; the error the host raised ends
  // with it. Empty when the write was not refused.
  host::String refusal;
};

// The open documents and which of them is active.
class DocumentCollection : public host::IDocuments,
                           public std::enable_shared_from_this<DocumentCollection> {
 public:
  std::int32_t Count() override { return static_cast<std::int32_t>(documents_.size()); }
  // A drawing or symbol file (both DXF) as a document; a file already open gives its
  // open document, and a symbol staged for that file gives the staged document, as it
  // was staged (not read again). No object when there is no such file; raises 321 for
  // a file that is not a readable drawing and 75 when the file cannot be reached or
  // read, or is a folder.
  // Opening does not change the active document.
  host::DocumentPtr Open(host::String& fileName) override;

  // As Open, but raises 53 when the file does not exist.
  std::shared_ptr<Document> OpenFile(const std::filesystem::path& file);

  // No object when no document is active.
  const std::shared_ptr<Document>& Active() const { return active_; }
  // The document must be one of this collection's.
  void Activate(std::shared_ptr<Document> document);
  const std::vector<std::shared_ptr<Document>>& Items() const { return documents_; }

  // A document that closes leaves the collection, and stops being the active one.
  void Remove(const Document* document);

  // Holds the drawing as the staged document of `file`, in place of one staged for it
  // before. Nothing is written: a staged document that is never opened and closed with
  // saving publishes nothing.
  // `prepared` is what checking it for writing worked out, kept for its publication.
  void Stage(const std::filesystem::path& file, dxf::Drawing drawing,
             std::shared_ptr<const dxf::WritePreparation> prepared = nullptr);
  // Staged and not yet opened.
  const std::vector<std::shared_ptr<Document>>& StagedItems() const { return staged_; }

  // Every symbol the host was asked to write, in order; an entry completes when its
  // staged document is saved.
  const std::vector<Publication>& Publications() const { return publications_; }
  void RecordAttempt(const std::filesystem::path& file) {
    publications_.push_back({file, false, {}});
  }
  void RecordRefusal(const std::filesystem::path& file, host::String why);
  void RecordPublished(const std::filesystem::path& file);

  // Whether a document that closes is kept, not freed, as long as the collection: a
  // run that ends soon after need not spend its time taking a large drawing apart.
  // Such a run keeps the files its saves replace open too (see SaveOptions).
  void SetKeepClosed(bool value) { keepClosed_ = value; }
  const std::vector<std::shared_ptr<Document>>& ClosedItems() const { return closed_; }

  // Whether saving may replace a read-only file (the user asked to force it).
  bool ReplaceReadOnly() const { return replaceReadOnly_; }
  void SetReplaceReadOnly(bool value) { replaceReadOnly_ = value; }
  // Whether saving syncs the folder of the file; off when the program syncs the folders
  // of many drawings' files itself, once each, after them all.
  void SetSyncFolder(bool value) { syncFolder_ = value; }
  // How saving replaces a file, as the settings above say.
  dxf::writer::ReplaceOptions SaveOptions() const {
    return {.replaceReadOnly = replaceReadOnly_,
            .syncFolder = syncFolder_,
            .keepReplacedOpen = keepClosed_};
  }

 private:
  std::shared_ptr<Document> Find(const std::filesystem::path& file) const;
  std::shared_ptr<Document> TakeStaged(const std::filesystem::path& file);
  std::shared_ptr<Document> Load(const std::filesystem::path& file);

  std::vector<std::shared_ptr<Document>> documents_;
  std::vector<std::shared_ptr<Document>> staged_;
  std::vector<std::shared_ptr<Document>> closed_;
  std::vector<Publication> publications_;
  bool replaceReadOnly_ = false;
  bool keepClosed_ = false;
  bool syncFolder_ = true;
  std::shared_ptr<Document> active_;
};

}  // namespace engine
