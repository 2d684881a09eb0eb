/*
 * Wraps each command form in a COM object that offers that form's default interface, and reads the
 * count of live objects from one shared atomic counter.
 */
#include "commands/CommandClasses.h"

#include "commands/ClassIdentity.h"
#include "commands/CommandClassObject.h"
#include "commands/frmExtractAllAsParts.h"
#include "form/frmSymbolExtract.h"

namespace symbol_extract {

std::atomic<std::int32_t>& CommandObjectCounter() {
  // Constructed no later than the first call, whichever source file's start-up code makes it.
  static std::atomic<std::int32_t> counter{0};
  return counter;
}

platform::IUnknown* NewExtract() { return new CommandClassObject<frmSymbolExtract>(IID__Extract); }

platform::IUnknown* NewExtractAllAsParts() {
  return new CommandClassObject<frmExtractAllAsParts>(IID__ExtractAllAsParts);
}

std::int32_t LiveCommandObjects() { return CommandObjectCounter().load(); }

}  // namespace symbol_extract
