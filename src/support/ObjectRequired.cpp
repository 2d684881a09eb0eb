/*
 * Builds the error 91 that RequireObject throws when it is given no object.
 */
#include "support/ObjectRequired.h"

namespace symbol_extract {

host::HostError ObjectVariableNotSet() {
  return host::HostError(kErrObjectVariableNotSet, u"KT380LMSymbolExtract",
                         u"Object variable or With block variable not set");
}

}  // namespace symbol_extract
