/*
 * Stands in for the host's object tree: a Command leads to a HostApp, which owns the Rad and
 * Limner applications, and Rad leads to the documents. Tests set public fields to choose answers
 * or failures, run a command and then read the recorded calls. MakeHost builds the tree with its
 * back link in place.
 */
#pragma once

// A minimal host for the command tests: just the objects the commands reach, each
// able to fail on demand, and a record of what the commands did to them.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/HostApplication.h"
#include "platform/controls/HostCommand.h"

namespace test_support {

// Returns the error without throwing it, so the throw stays visible at the place that fails.
inline host::HostError Failure(const char16_t* what) {
  return host::HostError(5, u"FakeHost", what);
}

class Sheet : public host::ISheet {
 public:
  void WriteSymbolFile(std::int32_t&, std::vector<host::DrawingObjectPtr>&, double&, double&,
                       host::String&) override {}
};

// Keeps properties in the order they were first set, in a plain vector that tests can fill or
// compare directly. Names are matched exactly, case included.
class PropertyStore : public host::IDocumentProperties {
 public:
  std::vector<std::pair<host::String, host::String>> items;
  std::optional<host::String> Get(const host::String& name) override {
    for (auto& [n, v] : items) {
      if (n == name) return v;
    }
    return std::nullopt;
  }
  // An existing name is overwritten in place and keeps its position, so Set adds no duplicates.
  void Set(const host::String& name, const host::String& value) override {
    for (auto& [n, v] : items) {
      if (n == name) {
        v = value;
        return;
      }
    }
    items.emplace_back(name, value);
  }
  // Removing an unknown name does nothing and raises no error.
  void Remove(const host::String& name) override {
    std::erase_if(items, [&](const auto& item) { return item.first == name; });
  }
  std::vector<std::pair<host::String, host::String>> Items() override { return items; }
};

// Path and name are separate answers with separate failure switches, so a test can let the first
// succeed and the second raise.
class Document : public host::IDocument {
 public:
  host::String path = u"/drawings/";
  host::String name = u"symbol.dxf";
  bool pathFails = false;
  bool nameFails = false;
  bool closeFails = false;
  host::SheetPtr sheet = std::make_shared<Sheet>();
  std::shared_ptr<PropertyStore> properties = std::make_shared<PropertyStore>();
  std::vector<host::VBool> closes;

  host::String Path() override {
    if (pathFails) throw Failure(u"Path");
    return path;
  }
  host::String Name() override {
    if (nameFails) throw Failure(u"Name");
    return name;
  }
  host::SheetPtr ActiveSheet() override { return sheet; }
  host::DocumentPropertiesPtr Properties() override { return properties; }
  void Close(host::VBool saveChanges) override {
    // Recorded before the failure is raised, so a test can see that closing was tried and with
    // which argument.
    closes.push_back(saveChanges);
    if (closeFails) throw Failure(u"Close");
  }
};

// Open gives the document set for the file, nothing, or raises.
class DocumentList : public host::IDocuments {
 public:
  // Set this to null to make Open succeed without giving a document.
  std::shared_ptr<Document> opens = std::make_shared<Document>();
  bool openFails = false;
  std::vector<host::String> opened;
  std::int32_t Count() override { return 0; }
  host::DocumentPtr Open(host::String& fileName) override {
    // The attempt is noted even when Open then raises.
    opened.push_back(fileName);
    if (openFails) throw Failure(u"Open");
    return opens;
  }
};

class Limner : public host::ILimnerApplication {
 public:
  host::String title = u"Limner";
  host::VBool option = host::kFalse;
  bool titleFails = false;
  bool optionPutFails = false;
  int titleReads = 0;

  host::String RegistryKey() override { return u"Software\\Limner\\Test"; }
  platform::PicturePtr Icon() override { return nullptr; }
  host::VBool ExtractAllAsPartsOption() override { return option; }
  void ExtractAllAsPartsOption(host::VBool& value) override {
    // Raising comes before the assignment, so a failed put leaves the old option readable.
    if (optionPutFails) throw Failure(u"ExtractAllAsPartsOption");
    option = value;
  }
  host::String Title() override {
    // Counts the failing reads as well.
    ++titleReads;
    if (titleFails) throw Failure(u"Title");
    return title;
  }
};

class HostApp;

class Rad : public host::IRadApplication {
 public:
  std::shared_ptr<Document> document = std::make_shared<Document>();
  std::shared_ptr<DocumentList> documents = std::make_shared<DocumentList>();
  // Weak, because HostApp owns this object; a shared pointer back would keep both alive for good.
  // Once the HostApp is gone, Parent gives null.
  std::weak_ptr<host::IHostApplication> parent;
  std::vector<host::VBool> interactive;
  std::vector<std::pair<std::int32_t, host::VBool>> commandStates;

  host::VBool Interactive() override {
    // Reads as true until something is set, then gives the latest value, while the full sequence
    // stays available to tests.
    return interactive.empty() ? host::kTrue : interactive.back();
  }
  void Interactive(host::VBool value) override { interactive.push_back(value); }
  std::shared_ptr<host::IHostApplication> Parent() override { return parent.lock(); }
  host::DocumentPtr ActiveDocument() override { return document; }
  host::SelectSetPtr ActiveSelectSet() override { return nullptr; }
  host::DocumentsPtr Documents() override { return documents; }
  void SetCommandState(std::int32_t command, host::VBool& value) override {
    // Stores the value as it is at the time of the call, so later changes to the caller's variable
    // do not alter the record.
    commandStates.emplace_back(command, value);
  }
};

class HostApp : public host::IHostApplication {
 public:
  std::shared_ptr<Rad> rad = std::make_shared<Rad>();
  std::shared_ptr<Limner> limner = std::make_shared<Limner>();
  host::RadApplicationPtr RADApplication() override { return rad; }
  host::LimnerApplicationPtr LimnerApp() override { return limner; }
};

class Command : public platform::IHostCommand {
 public:
  std::shared_ptr<HostApp> app;
  // Counts rather than flags, so a test can tell one completion from two.
  int done = 0;
  explicit Command(std::shared_ptr<HostApp> application) : app(std::move(application)) {}
  platform::ObjectPtr Application() override { return app; }
  void CommandDone() override { ++done; }
};

// A host application with its RAD application pointing back at it.
inline std::shared_ptr<HostApp> MakeHost() {
  auto app = std::make_shared<HostApp>();
  // The link needs a shared pointer to the finished object, so it cannot be made inside HostApp's
  // constructor. The caller has to keep the returned pointer for as long as Parent is needed.
  app->rad->parent = app;
  return app;
}

}  // namespace test_support
