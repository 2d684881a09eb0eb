#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "host/Document.h"

namespace engine {

class Document;

// The open documents and which of them is active.
class DocumentCollection : public host::IDocuments,
                           public std::enable_shared_from_this<DocumentCollection> {
 public:
  std::int32_t Count() override { return static_cast<std::int32_t>(documents_.size()); }
  // A drawing or symbol file (both DXF) as a document; a file already open gives its
  // open document. No object when there is no such file; raises 321 for a file that is
  // not a readable drawing and 75 when the file cannot be reached or read, or is a
  // folder.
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

 private:
  std::shared_ptr<Document> Find(const std::filesystem::path& file) const;
  std::shared_ptr<Document> Load(const std::filesystem::path& file);

  std::vector<std::shared_ptr<Document>> documents_;
  std::shared_ptr<Document> active_;
};

}  // namespace engine
