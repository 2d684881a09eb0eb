/*
 * Keeps the documents of the host and finds or loads them by file. Opening looks among the staged
 * documents first, which exist in memory and perhaps not yet on disk, then among the open ones,
 * and reads the file last. A staged document moves to the open list when it is opened, and a
 * closing one is dropped from both lists and as the active one. Publications and refusals are
 * recorded per file path.
 */
#include "engine/host/DocumentCollection.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "engine/host/Document.h"
#include "engine/host/DrawingFiles.h"
#include "engine/host/FileNames.h"
#include "engine/host/HostErrors.h"
#include "platform/Strings.h"

namespace engine {
namespace {

enum class FileState { Missing, Present };

// Missing is an answer, not an error, so that Open can return no document where OpenFile raises;
// other obstacles throw here.
FileState Inspect(const std::filesystem::path& file) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  // Tested before `error`, which may be set for a missing file as well.
  if (status.type() == std::filesystem::file_type::not_found) return FileState::Missing;
  if (error) {
    throw host::HostError(
        kErrPathFileAccess, kHostErrorSource,
        u"Cannot reach " + ToHostString(file) + u": " + platform::FromUtf8(error.message()));
  }
  if (std::filesystem::is_directory(status)) {
    throw host::HostError(kErrPathFileAccess, kHostErrorSource,
                          ToHostString(file) + u" is a folder, not a drawing");
  }
  // A file the user may not read is a matter of access, not of a broken drawing.
  if (access(file.c_str(), R_OK) != 0) {
    throw host::HostError(kErrPathFileAccess, kHostErrorSource,
                          u"Cannot read " + ToHostString(file) + u": " +
                              platform::FromUtf8(std::generic_category().message(errno)));
  }
  return FileState::Present;
}

// Two names of one file: the same once links and ".." are resolved, as far as the file
// system has them (a staged file may not exist yet).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  // This fails when a file does not exist; the comparison of resolved paths below then decides, so
  // "a/../b.dxf" still matches "b.dxf" in the same folder.
  if (std::filesystem::equivalent(a, b, error)) return true;
  const auto left = std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error);
  if (error) return false;
  const auto right = std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
  return !error && left == right;
}

}  // namespace

host::DocumentPtr DocumentCollection::Open(host::String& fileName) {
  if (fileName.empty()) return nullptr;
  const std::filesystem::path file = ToPath(fileName);
  // Comes before Inspect, since a staged file that is not on disk would count as missing.
  if (auto staged = TakeStaged(file)) return staged;
  if (Inspect(file) == FileState::Missing) return nullptr;
  return Load(file);
}

std::shared_ptr<Document> DocumentCollection::OpenFile(const std::filesystem::path& file) {
  if (auto staged = file.empty() ? nullptr : TakeStaged(file)) return staged;
  if (file.empty() || Inspect(file) == FileState::Missing) {
    throw host::HostError(kErrFileNotFound, kHostErrorSource,
                          u"File not found: " + ToHostString(file));
  }
  return Load(file);
}

// Null is accepted and leaves no document active. A staged document must be opened first, as only
// documents_ is searched.
void DocumentCollection::Activate(std::shared_ptr<Document> document) {
  if (document && std::find(documents_.begin(), documents_.end(), document) == documents_.end()) {
    throw host::HostError(platform::kErrInvalidArgument, kHostErrorSource,
                          u"The document is not open in this host");
  }
  active_ = std::move(document);
}

void DocumentCollection::Remove(const Document* document) {
  if (active_.get() == document) active_.reset();
  const auto is = [&](const auto& held) { return held.get() == document; };
  if (keepClosed_) {
    // The reference is copied before the erasing below, which could otherwise destroy the
    // document.
    for (const auto* held : {&documents_, &staged_}) {
      const auto found = std::find_if(held->begin(), held->end(), is);
      if (found != held->end()) closed_.push_back(*found);
    }
  }
  // `document` is only compared as an address from here on, so it does not matter if this erase
  // destroys the object.
  std::erase_if(documents_, is);
  std::erase_if(staged_, is);
}

void DocumentCollection::Stage(const std::filesystem::path& file, dxf::Drawing drawing,
                               std::shared_ptr<const dxf::WritePreparation> prepared) {
  // A newer staging of the same file replaces the earlier one, so TakeStaged has one candidate per
  // file.
  std::erase_if(staged_, [&](const auto& staged) { return SameFile(staged->File(), file); });
  auto document = std::make_shared<Document>(file, std::move(drawing));
  document->MarkStaged(std::move(prepared));
  // A weak reference, so that the collection and its documents do not keep each other alive. It is
  // empty unless a shared_ptr owns the collection.
  document->SetCollection(weak_from_this());
  staged_.push_back(std::move(document));
}

std::shared_ptr<Document> DocumentCollection::TakeStaged(const std::filesystem::path& file) {
  for (auto it = staged_.begin(); it != staged_.end(); ++it) {
    if (SameFile((*it)->File(), file)) {
      // Copied out before the erase, which invalidates `it`; the loop is left right after.
      auto document = *it;
      staged_.erase(it);
      documents_.push_back(document);
      return document;
    }
  }
  return nullptr;
}

std::shared_ptr<Document> DocumentCollection::Find(const std::filesystem::path& file) const {
  // The latest first: a staged symbol opened over a file that was open already is
  // what its name opens from then on.
  for (auto it = documents_.rbegin(); it != documents_.rend(); ++it) {
    std::error_code error;
    // False on an error too, so a document whose file is not on disk is passed over.
    if (std::filesystem::equivalent((*it)->File(), file, error)) return *it;
  }
  return nullptr;
}

std::shared_ptr<Document> DocumentCollection::Load(const std::filesystem::path& file) {
  if (auto open = Find(file)) return open;
  dxf::Drawing drawing = ReadDrawingFile(file);
  // The document joins the list only after the read succeeded; a failed read leaves the collection
  // as it was.
  auto document = std::make_shared<Document>(file, std::move(drawing));
  document->SetCollection(weak_from_this());
  documents_.push_back(document);
  return document;
}

void DocumentCollection::RecordPublished(const std::filesystem::path& file) {
  // The latest record of the file is updated, and one is added only when there is none. Paths are
  // compared as written here, without resolving links.
  for (auto it = publications_.rbegin(); it != publications_.rend(); ++it) {
    if (it->file == file) {
      it->completed = true;
      return;
    }
  }
  publications_.push_back({file, true, {}});
}

void DocumentCollection::RecordRefusal(const std::filesystem::path& file, host::String why) {
  for (auto it = publications_.rbegin(); it != publications_.rend(); ++it) {
    if (it->file == file) {
      // `completed` keeps its value, so a refusal after a successful save does not undo that
      // record.
      it->refusal = std::move(why);
      return;
    }
  }
  publications_.push_back({file, false, std::move(why)});
}

}  // namespace engine
