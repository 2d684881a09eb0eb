#pragma once

#include <filesystem>
#include <memory>

#include "engine/dxf/DxfModel.h"
#include "engine/dxf/DxfWriter.h"
#include "host/Document.h"

namespace engine {

class DocumentCollection;
class DocumentProperties;
class Model;
class Sheet;

// An open drawing or symbol file.
//
// The document keeps the drawing exactly as it was read, and the model built over it,
// whose objects share the drawing's entities. Saving writes that drawing back with the document's
// current properties, so a symbol file given its properties keeps everything else it held
// (entities, XDATA, blocks, layers, header) untouched; changes made to the drawing objects are not
// written by a save.
//
// A staged document is a symbol that a sheet has written but that is not yet on disk:
// its file is only published when the document is closed with saving, geometry and
// properties in one replace, so no one ever sees the geometry without its properties
// and a run that stops before then leaves the old file as it was.
class Document : public host::IDocument {
 public:
  // Builds the model over the drawing (BuildModel).
  Document(std::filesystem::path file, dxf::Drawing drawing);

  host::String Path() override;
  host::String Name() override;
  host::SheetPtr ActiveSheet() override;
  host::DocumentPropertiesPtr Properties() override;
  // True: saves into the file first, and when that fails raises 75 and stays open
  // with its changes. Then the document leaves the collection. Raises 91 once closed.
  // A staged document closed without saving publishes nothing.
  void Close(host::VBool saveChanges) override;

  const std::filesystem::path& File() const { return file_; }
  const std::shared_ptr<Model>& DrawingModel() const { return model_; }
  // The drawing as it was read (what the reader left out included). A staged symbol's
  // moved entities (dxf::Drawing::moved) become its own entities first.
  const dxf::Drawing& SourceDrawing() const;
  bool IsOpen() const { return open_; }
  // Not yet published: see the class comment.
  bool IsStaged() const { return staged_; }
  // `prepared` is what checking the drawing for writing worked out, so that publishing
  // it need not work it out again (see dxf::WritePreparation).
  void MarkStaged(std::shared_ptr<const dxf::WritePreparation> prepared = nullptr) {
    staged_ = true;
    prepared_ = std::move(prepared);
  }
  // The document's one sheet, active unless SetActiveSheet took that away.
  const std::shared_ptr<Sheet>& ModelSheet() const { return sheet_; }
  // No object: the document has no active sheet.
  void SetActiveSheet(std::shared_ptr<Sheet> sheet) { activeSheet_ = std::move(sheet); }

  // Set by the collection that opened it, which the document leaves on Close.
  void SetCollection(std::weak_ptr<DocumentCollection> collection);

 private:
  void RaiseIfClosed() const;
  void Save();

  std::filesystem::path file_;             // absolute
  std::shared_ptr<dxf::Drawing> drawing_;  // shared with the model's objects
  std::shared_ptr<Model> model_;
  std::shared_ptr<Sheet> sheet_;
  std::shared_ptr<Sheet> activeSheet_;
  std::shared_ptr<DocumentProperties> properties_;
  std::weak_ptr<DocumentCollection> collection_;
  bool open_ = true;
  bool staged_ = false;
  std::shared_ptr<const dxf::WritePreparation> prepared_;
};

}  // namespace engine
