#include "engine/host/Sheet.h"

#include <cmath>
#include <string>

#include "engine/dxf/DxfWriter.h"
#include "engine/host/DocumentCollection.h"
#include "engine/host/DrawingFiles.h"
#include "engine/host/FileNames.h"
#include "engine/host/HostErrors.h"
#include "engine/model/Export.h"
#include "platform/Strings.h"

namespace engine {
namespace {

host::String Number(std::int64_t value) { return platform::FromUtf8(std::to_string(value)); }

[[noreturn]] void Raise(std::int32_t number, const host::String& description) {
  throw host::HostError(number, kHostErrorSource, u"WriteSymbolFile: " + description);
}

}  // namespace

Sheet::Sheet(std::shared_ptr<Model> model) : model_(std::move(model)) {}

void Sheet::WriteSymbolFile(std::int32_t& count, std::vector<host::DrawingObjectPtr>& primitives,
                            double& x, double& y, host::String& fileName) {
  // Recorded first: whatever refuses the write below, the program learns it was asked.
  const auto collection = collection_.lock();
  if (collection) collection->RecordAttempt(ToPath(fileName));
  if (count < 1) Raise(platform::kErrInvalidArgument, u"there are no primitives to write");
  if (static_cast<std::size_t>(count) > primitives.size()) {
    Raise(platform::kErrSubscriptOutOfRange,
          u"the count " + Number(count) + u" is more than the " +
              Number(static_cast<std::int64_t>(primitives.size())) + u" primitives given");
  }
  // Nearly always every primitive given is written, and then they are not copied.
  std::vector<host::DrawingObjectPtr> firstOnes;
  if (static_cast<std::size_t>(count) < primitives.size()) {
    firstOnes.assign(primitives.begin(), primitives.begin() + count);
  }
  const std::vector<host::DrawingObjectPtr>& chosen = firstOnes.empty() ? primitives : firstOnes;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (!chosen[i]) {
      Raise(platform::kErrInvalidArgument,
            u"primitive " + Number(static_cast<std::int64_t>(i)) + u" is no object");
    }
  }
  if (!std::isfinite(x) || !std::isfinite(y)) {
    Raise(platform::kErrInvalidArgument, u"the datum is not a point of the drawing");
  }
  if (fileName.empty()) Raise(platform::kErrInvalidArgument, u"no file name was given");

  const std::filesystem::path file = ToPath(fileName);
  const bool replaceReadOnly = collection && collection->ReplaceReadOnly();
  // The ranges the model worked out ahead served the walk of the selection, which is
  // over once its symbol is asked for; given back first, their room is not held on top
  // of making, checking and writing the symbol. A range asked after this is measured
  // as asked.
  model_->ShareEntities(nullptr);
  dxf::Drawing symbol = ExportMovedSymbol(*model_, chosen, x, y);
  // The reader takes names the writer would refuse; a symbol is written all the same.
  const auto renamed = dxf::ReplaceUnwritableNames(symbol);
  if (!collection) {
    WriteDrawingFile(symbol, file, u"Symbol file");
  } else {
    // Refused now, as a write would be, so a symbol that could never be published is
    // not staged at all.
    std::shared_ptr<const dxf::WritePreparation> prepared;
    if (auto why = WhyNotWritable(symbol, file, replaceReadOnly, &prepared)) {
      collection->RecordRefusal(file, platform::FromFileName(*why));
      RaiseWriteError(u"Symbol file", *why);
    }
    collection->Stage(file, std::move(symbol), std::move(prepared));
  }
  model_->Notes().insert(model_->Notes().end(), renamed.begin(), renamed.end());
}

}  // namespace engine
